// The mixer's cost: one second of audio (60 headless frames of 800 samples) with five channels
// playing and eight one-shots overlapping, as during a super strike. Reported as CPU time per
// mixed second, its share of one core, and heap allocations while mixing (should be none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocCounter.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace {

std::shared_ptr<const engine::AudioClip> Tone(double seconds, double hz) {
    const auto frames = static_cast<size_t>(seconds * engine::kAudioSampleRate);
    std::vector<float> s(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = static_cast<float>(0.1 * std::sin(6.283185307 * hz * static_cast<double>(i) / 48000));
    return std::make_shared<engine::AudioClip>(std::move(s));
}

void BM_MixOneSecond(benchmark::State& state) {
    engine::Mixer mixer;
    const auto music = Tone(20, 220), loop = Tone(2, 110), shot = Tone(3, 880);
    std::vector<int> channels;
    for (int i = 0; i < 5; ++i) {
        const int ch = mixer.OpenChannel();
        mixer.SetLoop(ch, true);
        mixer.SetVolume(ch, 0.5f + 0.1f * static_cast<float>(i));  // mid-glide volumes cost the most
        mixer.Play(ch, i == 0 ? music : loop);
        channels.push_back(ch);
    }
    std::vector<float> block(800 * 2);
    uint64_t allocations = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < 8; ++k) mixer.PlayOneShot(channels[1 + k % 2], shot, 1.0f);
        mixer.SetVolume(channels[2], seconds % 2 ? 0.3f : 0.8f);
        state.ResumeTiming();
        const uint64_t before = bench::AllocationCount();
        for (int frame = 0; frame < 60; ++frame) {
            mixer.Render(block.data(), 800);
            benchmark::DoNotOptimize(block.data());
        }
        allocations += bench::AllocationCount() - before;
        ++seconds;
        state.PauseTiming();
        mixer.Collect();
        state.ResumeTiming();
    }
    state.counters["allocs_per_second"] = static_cast<double>(allocations) / static_cast<double>(seconds);
    // Mixed seconds per second of CPU, inverted: the share of one core that real-time mixing takes.
    state.counters["core_share"] =
        benchmark::Counter(static_cast<double>(seconds), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
