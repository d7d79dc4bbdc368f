// The app's per-frame services: parsing an input script, and a headless frame with a script
// playing and the network monitor checking, against the same frame without them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <fmt/format.h>

#include "AllocCounter.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/core/InputScriptPlayer.h"
#include "game/services/NetworkMonitor.h"

namespace {

// A press and a release every 0.1 s, and a network change every 5 s.
std::string LongScript(int events) {
    std::string text = "[";
    for (int i = 0; i < events; ++i) {
        const double t = i * 0.05;
        if (i) text += ",";
        if (i % 100 == 99) {
            text += fmt::format(R"({{"t": {}, "network": "{}"}})", t, (i / 100) % 2 ? "lan" : "carrier");
        } else {
            text += fmt::format(R"({{"t": {}, "press": {}, "x": 540, "y": 1200}})", t, i % 2 ? "false" : "true");
        }
    }
    return text + "]";
}

void BM_ScriptParse(benchmark::State& state) {
    const std::string text = LongScript(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r = engine::ParseInputScript(text, "bench.json");
        benchmark::DoNotOptimize(r.script.events.data());
    }
    state.counters["ns_per_event"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptParse)->Arg(1000)->Unit(benchmark::kMicrosecond);

void HeadlessFrames(benchmark::State& state, bool withServices) {
    engine::Engine engine;
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    engine::HeadlessPlatform& headless = *platform;
    engine.SetPlatform(std::move(platform));
    engine.Service<engine::Device>().SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    std::unique_ptr<engine::InputScriptPlayer> player;
    if (withServices) {
        // Long enough that the script never runs out during the measurement.
        auto parsed = engine::ParseInputScript(LongScript(200000), "bench.json");
        player = std::make_unique<engine::InputScriptPlayer>(engine, headless, std::move(parsed.script), nullptr);
        sudsy::NetworkMonitor::Instance().Initialize();
    }
    engine.RunFrames(60);  // past the first frames' one-off work
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        engine.RunFrame();
        allocations += bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_HeadlessFrameBare(benchmark::State& state) { HeadlessFrames(state, false); }
void BM_HeadlessFrameWithScriptAndMonitor(benchmark::State& state) { HeadlessFrames(state, true); }
BENCHMARK(BM_HeadlessFrameBare)->Iterations(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_HeadlessFrameWithScriptAndMonitor)->Iterations(100000)->Unit(benchmark::kNanosecond);

}  // namespace
