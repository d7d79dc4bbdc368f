#pragma once
// Every benchmark in this executable can read how many heap allocations the process has made,
// and where they come from (SUDSY_BENCH_ALLOC_SITES=1 prints the call stacks of the measured
// frames' allocations).
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
// While on, every allocation's call stack is counted (the engine thread's and any other's).
void TraceAllocations(bool on);
void PrintAllocationSites(uint64_t frames);
}
