// Preloading every asset group of the shipped content, headless, from a cold engine to the
// preloaded flag: wall time per run and the process's peak resident memory during it. Should the
// content hold no node template the check cannot pass; the run then ends once a whole round of
// eighteen group loads that began after the catalog was read has finished (the round after it
// starts), and "preloaded" says 0.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/ProcessMemory.h"
#include "engine/anim/AnimationAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentRoot.h"
#include "engine/audio/AudioAssetKind.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/device/MemoryPreferenceStore.h"
#include "engine/render/RenderAssetKinds.h"
#include "game/assets/PreLoadSystem.h"
#include "game/assets/ResourceStation.h"

namespace {

// Peak resident set since the last reset, in MiB (VmHWM of /proc/self/status).
double PeakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Resets VmHWM to the current resident set (Linux 4.0 and later).
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The content root of the build tree: the benchmark lives in build/bench, the content in
// build/content (SUDSY_CONTENT still wins).
std::filesystem::path Content() {
    std::filesystem::path root = engine::FindContentRoot();
    if (!std::filesystem::exists(root / "catalog.json")) root = engine::ExecutableFolder().parent_path() / "content";
    return root;
}

void BM_PreloadEveryGroup(benchmark::State& state) {
    double peak = 0, firstPeak = -1;
    int64_t frames = 0;
    size_t cached = 0;
    bool allPreloaded = true;
    sudsy::app::ReturnLargeBlocksToTheSystem();  // as the game's start-up does
    for (auto _ : state) {
        ResetPeakResident();
        auto engine = std::make_unique<engine::Engine>();
        engine->SetService<engine::PreferenceStore>(std::make_unique<engine::MemoryPreferenceStore>());
        auto& store = engine->Service<engine::AssetStore>();
        store.SetContentRoot(Content());
        engine::RegisterRenderAssetKinds(store, [] { return 1.0f; });
        engine::RegisterAudioAssetKind(store);
        engine::RegisterAnimationAssetKinds(store);
        sudsy::ResourceStation::Instance().Initialize();  // starts reading the catalog
        auto& loader = engine::Node::Create("Loader")->AddComponent<sudsy::PreLoadSystem>();
        loader.Preload();
        int64_t n = 0;
        int startedAtInit = -1;
        auto done = [&] {
            if (sudsy::PreLoadSystem::Preloaded()) return true;
            if (startedAtInit < 0 && store.IsInitialized()) startedAtInit = sudsy::PreLoadSystem::GroupPreloadsStarted();
            return startedAtInit >= 0 && sudsy::PreLoadSystem::GroupPreloadsStarted() > startedAtInit + 36;
        };
        while (!done() && n < 6000) {
            engine->RunFrame();
            ++n;
        }
        if (n >= 6000) state.SkipWithError("the preload never finished a round");
        allPreloaded = allPreloaded && sudsy::PreLoadSystem::Preloaded();
        frames = n;
        cached = sudsy::ResourceStation::Instance().PrefabCount() + sudsy::ResourceStation::Instance().AssetCount();
        peak = std::max(peak, PeakResidentMiB());
        if (firstPeak < 0) firstPeak = PeakResidentMiB();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["preloaded"] = allPreloaded ? 1 : 0;
    // The first run is the cold one; later runs also carry heap the allocator kept from earlier ones.
    state.counters["first_peak_rss_MiB"] = firstPeak;
    state.counters["peak_rss_MiB"] = peak;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["cached"] = static_cast<double>(cached);
}
BENCHMARK(BM_PreloadEveryGroup)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
