// A demo frame drawn off-screen at 1080 x 1920, against the floor: an SDL program of ours that
// only clears and presents a software surface of the same size. Compare the median CPU times:
//   build/bench/sudsy_bench --benchmark_filter=Render --benchmark_repetitions=15
//       --benchmark_report_aggregates_only=true
// changed_only:1 is the frame as the game draws it (only what changed since the last frame),
// changed_only:0 the same frame drawn whole; px/frame counts the pixels drawn again.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "AllocCounter.h"
#include "app/Demo.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace {

// SUDSY_CONTENT, else the first "content" folder found walking up from here or the executable.
std::filesystem::path FindContent() {
    if (const char* env = std::getenv("SUDSY_CONTENT")) return env;
    std::error_code ec;
    for (auto start : {std::filesystem::current_path(ec), std::filesystem::read_symlink("/proc/self/exe", ec).parent_path()}) {
        for (auto dir = start; !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "content/Fonts/Fonts.locations.json", ec)) return dir / "content";
            if (dir == dir.parent_path()) break;
        }
    }
    return "content";
}

// state.range(0): 1 draws only what changed (the default), 0 draws every frame whole.
void BM_RenderDemoFrame(benchmark::State& state) {
    engine::Engine engine;
    sudsy::app::BuildDemo(engine, FindContent());
    auto& renderer = engine.Service<engine::Renderer>();
    renderer.SetDrawEveryFrame(true);
    renderer.SetIncrementalDrawing(state.range(0) != 0);
    engine.RunFrames(3);  // uploads and text drawings happen once, before timing
    uint64_t allocations = 0;
    double pixels = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        engine.RunFrame();
        allocations += bench::AllocationCount() - before;
        pixels += static_cast<double>(renderer.Stats().pixelsDrawn);
    }
    state.counters["px/frame"] = pixels / static_cast<double>(state.iterations());
    state.counters["quads"] = renderer.Stats().quads;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (engine.log().ErrorCount() > 0) state.SkipWithError("the demo logged errors (content not found?)");
}
BENCHMARK(BM_RenderDemoFrame)->ArgName("changed_only")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same frames with nothing drawn: what the frame costs before the renderer draws.
void BM_RenderDemoFrameUndrawn(benchmark::State& state) {
    engine::Engine engine;
    sudsy::app::BuildDemo(engine, FindContent());
    engine.RunFrames(3);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        engine.RunFrame();
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (engine.log().ErrorCount() > 0) state.SkipWithError("the demo logged errors (content not found?)");
}
BENCHMARK(BM_RenderDemoFrameUndrawn)->Unit(benchmark::kMillisecond);

void BM_RenderFloorClearPresent(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0xBF, 0xE8, 0xF7, 0xFF);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_RenderFloorClearPresent)->Unit(benchmark::kMillisecond);

}  // namespace
