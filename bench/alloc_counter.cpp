// Replaces the global allocation functions of the benchmark executable to count allocations,
// and, while tracing is on, to keep where they were made from.
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "AllocCounter.h"

namespace {
// Constant-initialised, so allocations made by static constructors in other files are counted too.
std::atomic<uint64_t> g_allocations{0};

// A fixed table of call stacks, so tracing allocates nothing itself.
constexpr int kDepth = 12, kStacks = 512;
struct Stack {
    void* frames[kDepth];
    int depth;
    uint64_t count;
};
Stack g_stacks[kStacks];
int g_stackCount = 0;
std::atomic<bool> g_tracing{false};
// Anything inside Record that reaches operator new on this thread would call Record again; this
// flag makes the nested call return at once.
thread_local bool t_inTrace = false;

void Record() {
    if (t_inTrace) return;
    t_inTrace = true;
    void* frames[kDepth + 2];
    // The two innermost entries belong to the counting itself and are dropped, hence k + 2 below.
    // A full result of 14 leaves n = 12, exactly kDepth; 2 or fewer leaves nothing to record.
    const int n = ::backtrace(frames, kDepth + 2) - 2;
    if (n > 0) {
        int i = 0;
        for (; i < g_stackCount; ++i) {
            Stack& s = g_stacks[i];
            if (s.depth != n) continue;
            bool same = true;
            for (int k = 0; k < n && same; ++k) same = s.frames[k] == frames[k + 2];
            if (same) break;
        }
        // i equals g_stackCount when no entry matched. With 512 stacks held, a new one is dropped,
        // while known ones keep counting.
        if (i == g_stackCount && g_stackCount < kStacks) {
            Stack& s = g_stacks[g_stackCount++];
            for (int k = 0; k < n; ++k) s.frames[k] = frames[k + 2];
            s.depth = n;
            s.count = 0;
        }
        if (i < kStacks) ++g_stacks[i].count;
    }
    t_inTrace = false;
}
}  // namespace

namespace bench {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void TraceAllocations(bool on) {
    if (on) {
        void* warm[2];
        ::backtrace(warm, 2);  // loads the unwinder before the first traced allocation
        // Old entries stay in place, so Record must zero count when it reuses a slot. Turning
        // tracing off keeps the table for PrintAllocationSites.
        g_stackCount = 0;
    }
    g_tracing.store(on);
}

void PrintAllocationSites(uint64_t frames) {
    std::fprintf(stderr, "allocation sites (%d), per frame over %llu frames:\n", g_stackCount,
                 static_cast<unsigned long long>(frames));
    for (int i = 0; i < g_stackCount; ++i) {
        const Stack& s = g_stacks[i];
        std::fprintf(stderr, "--- %.3f/frame (%llu)\n", static_cast<double>(s.count) / static_cast<double>(frames),
                     static_cast<unsigned long long>(s.count));
        ::backtrace_symbols_fd(s.frames, s.depth, 2);
    }
}
}  // namespace bench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed)) Record();
    // malloc(0) may return null, which would be taken for a failure here, so one byte is
    // requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
