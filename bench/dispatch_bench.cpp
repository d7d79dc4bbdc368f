// One dispatch pass over 10,000 registered objects: time per object and heap allocations per pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocCounter.h"

#include "engine/core/Engine.h"
#include "game/core/UpdateSystem.h"

namespace {

// A typical registered object: two flag queries and a little work.
struct Worker final : sudsy::IUpdateMono {
    bool active = true, enabled = true;
    uint64_t counter = 0;
    void UpdateDo() override { ++counter; }
    void FixedUpdateDo() override { counter += 2; }
    bool IsEnable() override { return enabled; }
    bool IsActive() override { return active; }
};

void BM_DispatchPass(benchmark::State& state) {
    engine::Engine engine;
    auto& dispatcher = sudsy::UpdateSystem::Instance();
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Worker>> workers;
    workers.reserve(count);
    for (int i = 0; i < count; ++i) {
        workers.push_back(std::make_unique<Worker>());
        workers.back()->enabled = i % 10 != 0;  // a few disabled ones, as in a real scene
        dispatcher.AddToList(workers.back().get());
    }
    uint64_t allocations = 0, passes = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        dispatcher.UpdatePass();
        allocations += bench::AllocationCount() - before;
        ++passes;
    }
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / static_cast<double>(passes);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(passes) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (auto& w : workers) dispatcher.RemoveFormList(w.get());
}
BENCHMARK(BM_DispatchPass)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
