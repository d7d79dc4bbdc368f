// The game on its real content (the build's content folder), headless, played by the autoplay
// bot:
//   - BM_GameAutoplayHeadless: frames of an autoplayed run, undrawn, as `--headless --autoplay`
//     runs them (fps counter);
//   - BM_GamePlayFrameDrawn: a frame of a running play (the hand striking, bubbles, particles)
//     drawn off-screen at 1080 x 1920 as the game draws it; compare with BM_RenderFloorClearPresent;
//   - BM_GameStartupToMainScreen: from an empty engine to the game root's end of initialisation
//     (the interactive main screen), with the process's peak memory (run it alone for that:
//     the peak is the process's), for a first start and for one whose drawn art is kept.
// Each counts heap allocations per frame once the play runs. Every run keeps its saves in a
// temporary folder of its own, removed afterwards.
//   build/bench/sudsy_bench --benchmark_filter='Game|Floor' --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocCounter.h"
#include "app/AutoPlayer.h"
#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/RasterCache.h"
#include "engine/render/Renderer.h"
#include "engine/services/AdNetwork.h"
#include "game/core/GameSystem.h"
#include "game/core/IInitialObserver.h"
#include "game/stage/StageManager.h"

namespace {

// SUDSY_CONTENT, else the build's content folder beside the bench folder.
std::filesystem::path GameContent() {
    if (const char* env = std::getenv("SUDSY_CONTENT")) return env;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content";
}

struct TempFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("sudsy_bench_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
    TempFolder() { std::filesystem::create_directories(path); }
    ~TempFolder() { std::filesystem::remove_all(path); }
    static inline int made = 0;
};

// The drawn pictures of the art are kept in a cache folder of the benchmark's own, never the
// user's; `Cache` points the process at a fresh one for as long as it lives.
struct Cache {
    TempFolder folder;
    Cache() { engine::SetRasterCacheFolder(folder.path); }
    ~Cache() { engine::SetRasterCacheFolder({}); }
};

// One game run in this process, as `sudsy --headless` starts it (test ads, English).
class Game {
public:
    explicit Game(uint64_t seed) : engine_({seed}) {
        auto& device = engine_.Service<engine::Device>();
        device.SetDataFolder(data_.path);
        device.SetLocaleOverride("en");
        const auto content = GameContent();
        engine_.Service<engine::AssetStore>().SetContentRoot(content);
        engine::AdNetworkOf(engine_).ConfigureFromFiles(engine::AdsMode::Test, content / "Settings" / "Ads.json", "");
        sudsy::app::InstallPersistentServices(engine_);
        engine_.SetPlatform(std::make_unique<engine::HeadlessPlatform>());
        sudsy::app::InstallFrameServices(engine_);
        sudsy::app::StartGame(engine_);
    }
    ~Game() {
        bot_.reset();
        sudsy::app::QuitWatch quit(engine_);
        quit.Finish();
    }
    void Autoplay(double skill, uint64_t seed) { bot_ = std::make_unique<sudsy::app::AutoPlayer>(engine_, skill, seed); }
    // Frames until a play is under way and the cat has lost some soap (bubbles show); false
    // if that takes more than `limit` frames.
    bool IntoAPlay(int limit) {
        for (int i = 0; i < limit; ++i) {
            if (sudsy::GameSystem::HasInstance()) {
                auto& stage = sudsy::GameSystem::StageMgr();
                if (stage.StateNow() == sudsy::eStageState::GamePlay && stage.Scoring().Blood() < 100 &&
                    stage.Scoring().Score() > 0)
                    return true;
            }
            engine_.RunFrame();
        }
        return false;
    }
    engine::Engine& E() { return engine_; }

private:
    TempFolder data_;
    engine::Engine engine_;
    std::unique_ptr<sudsy::app::AutoPlayer> bot_;
};

// SUDSY_BENCH_ALLOC_SITES=1: the measured frames' allocations are traced to their call stacks,
// printed at the end (addresses resolve with addr2line -e sudsy_bench).
struct AllocationSites {
    const bool on = std::getenv("SUDSY_BENCH_ALLOC_SITES") != nullptr;
    uint64_t frames = 0;
    AllocationSites() { bench::TraceAllocations(on); }
    ~AllocationSites() {
        bench::TraceAllocations(false);
        if (on) bench::PrintAllocationSites(frames);
    }
};

bool InPlay() {
    const auto s = sudsy::GameSystem::StageMgr().StateNow();
    return s == sudsy::eStageState::GamePlay || s == sudsy::eStageState::ContinuePlay;
}

void BM_GameAutoplayHeadless(benchmark::State& state) {
    Cache cache;
    Game game(7);
    game.Autoplay(0.8, 7);
    if (!game.IntoAPlay(60 * 60)) return state.SkipWithError("the bot did not get into a play");
    uint64_t allocations = 0, frames = 0, playFrames = 0, playAllocations = 0, allocatingFrames = 0;
    const auto start = std::chrono::steady_clock::now();
    AllocationSites sites;
    for (auto _ : state) {
        ++sites.frames;
        const bool play = InPlay();
        const uint64_t before = bench::AllocationCount();
        game.E().RunFrame();
        const uint64_t made = bench::AllocationCount() - before;
        allocations += made;
        allocatingFrames += made != 0;
        ++frames;
        if (play && InPlay()) {
            ++playFrames;
            playAllocations += made;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = static_cast<double>(frames) / seconds;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // The share of frames that allocate at all (what the game did that frame: a sound, a
    // particle burst, a routine started), beside the average.
    state.counters["allocating_frames_%"] = 100.0 * static_cast<double>(allocatingFrames) / static_cast<double>(frames);
    state.counters["play_frames"] = static_cast<double>(playFrames);
    state.counters["allocs/play_frame"] =
        playFrames ? static_cast<double>(playAllocations) / static_cast<double>(playFrames) : 0.0;
}
// Ten minutes of game time: plays, losses, popups and ads, as an autoplayed run goes.
BENCHMARK(BM_GameAutoplayHeadless)->Iterations(36000)->Unit(benchmark::kMicrosecond);

void BM_GamePlayFrameDrawn(benchmark::State& state) {
    Cache cache;
    Game game(7);
    game.Autoplay(0.8, 7);
    if (!game.IntoAPlay(60 * 60)) return state.SkipWithError("the bot did not get into a play");
    auto& renderer = game.E().Service<engine::Renderer>();
    renderer.SetDrawEveryFrame(true);
    game.E().RunFrames(3);  // the first drawn frame draws whole
    uint64_t allocations = 0;
    double pixels = 0;
    AllocationSites sites;
    for (auto _ : state) {
        ++sites.frames;
        const uint64_t before = bench::AllocationCount();
        game.E().RunFrame();
        allocations += bench::AllocationCount() - before;
        pixels += static_cast<double>(renderer.Stats().pixelsDrawn);
    }
    if (!InPlay()) state.SkipWithError("the play ended during the measurement");
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["px/frame"] = pixels / static_cast<double>(state.iterations());
    state.counters["quads"] = renderer.Stats().quads;
}
// Ten seconds of a play: normal and angry strikes, presses met and missed.
BENCHMARK(BM_GamePlayFrameDrawn)->Iterations(600)->Unit(benchmark::kMillisecond);

class InitialEnd final : public sudsy::IInitialObserver {
public:
    void OnInitialEnd() override { ended = true; }
    bool ended = false;
};

// Arg 0: a first start (nothing drawn is kept yet); 1: a start after another one.
void BM_GameStartupToMainScreen(benchmark::State& state) {
    const bool warm = state.range(0) != 0;
    auto cache = std::make_unique<Cache>();
    if (warm) {
        Game first(7);
        first.E().RunFrames(30);
    }
    int64_t frames = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            cache = std::make_unique<Cache>();
            state.ResumeTiming();
        }
        InitialEnd end;
        auto game = std::make_unique<Game>(7);
        bool registered = false;
        int64_t n = 0;
        while (!end.ended && n < 60 * 60) {
            game->E().RunFrame();
            ++n;
            if (!registered && sudsy::GameSystem::HasInstance()) {
                sudsy::GameSystem::Instance().Register(&end);
                registered = true;
            }
        }
        frames = n;
        state.PauseTiming();  // the save at the quit and the teardown are not start-up
        game.reset();
        state.ResumeTiming();
        if (!end.ended) return state.SkipWithError("the main screen never came");
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_GameStartupToMainScreen)->ArgName("cache_warm")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
