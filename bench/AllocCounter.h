#pragma once
// Every benchmark in this executable can read how many heap allocations the process has made.
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
