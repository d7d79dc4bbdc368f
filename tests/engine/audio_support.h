#pragma once
// Shared by the audio tests: clips with known samples, and an engine whose every mixed frame
// is kept for inspection.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "support/EngineFixture.h"

namespace audiotest {

constexpr int kFrameSamples = 800;  // one headless 1/60 s frame at 48 kHz

// A clip whose frame i is gen(i) on both sides.
inline std::shared_ptr<engine::AudioClip> MakeClip(int frames, const std::function<float(int)>& gen) {
    std::vector<float> s(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) s[2 * i] = s[2 * i + 1] = gen(i);
    return std::make_shared<engine::AudioClip>(std::move(s));
}
inline std::shared_ptr<engine::AudioClip> Constant(int frames, float value) {
    return MakeClip(frames, [value](int) { return value; });
}
// Rises from 0 so that a sample's value tells the position it came from.
inline std::shared_ptr<engine::AudioClip> Ramp(int frames, float top) {
    return MakeClip(frames, [=](int i) { return top * static_cast<float>(i) / static_cast<float>(frames); });
}

// The bytes of a 48 kHz stereo 16-bit WAV file holding `frames` frames of `value`.
inline std::string WavBytes(int frames, float value) {
    auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t data = static_cast<uint32_t>(frames) * 4;
    std::string w = "RIFF";
    u32(w, 36 + data);
    w += "WAVEfmt ";
    u32(w, 16);
    u16(w, 1);
    u16(w, 2);
    u32(w, 48000);
    u32(w, 48000 * 4);
    u16(w, 4);
    u16(w, 16);
    w += "data";
    u32(w, data);
    const auto sample = static_cast<int16_t>(std::lround(value * 32767));
    for (int i = 0; i < frames * 2; ++i) w.append(reinterpret_cast<const char*>(&sample), 2);
    return w;
}

class AudioTest : public testsupport::EngineTest {
protected:
    AudioTest() {
        E().Service<engine::AudioSystem>().SetTap([this](const float* s, int n) { out.insert(out.end(), s, s + 2 * n); });
    }
    engine::AudioSource& NewSource(const char* name = "Source") {
        return engine::Node::Create(name)->AddComponent<engine::AudioSource>();
    }
    // Left sample of mixed frame i (counting from the start of the run).
    float L(size_t i) const { return out.at(2 * i); }
    size_t Mixed() const { return out.size() / 2; }
    float Peak(size_t from, size_t to) const {
        float p = 0;
        for (size_t i = from; i < to; ++i) p = std::max({p, std::fabs(out.at(2 * i)), std::fabs(out.at(2 * i + 1))});
        return p;
    }
    std::vector<float> out;
};

}  // namespace audiotest
