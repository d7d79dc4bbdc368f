/*
 * Tells whether the calling thread may touch engine state, from a per-thread flag and a
 * process-wide count of claims. Violations go to a replaceable handler, or to stderr and abort
 * when none is set.
 */
#include "engine/base/EngineThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
std::atomic<int> g_engines{0};
thread_local bool t_ownsEngine = false;

std::mutex& HandlerMutex() {
    // Built on first use, so static initialisers elsewhere can call in at any order.
    static std::mutex m;
    return m;
}
ThreadViolationHandler& Handler() {
    static ThreadViolationHandler h;
    return h;
}
}  // namespace

void ClaimEngineThread() {
    t_ownsEngine = true;
    g_engines.fetch_add(1, std::memory_order_release);
}

void ReleaseEngineThread() {
    g_engines.fetch_sub(1, std::memory_order_release);
    t_ownsEngine = false;
}

bool OnEngineThread() { return t_ownsEngine || g_engines.load(std::memory_order_acquire) == 0; }

ThreadViolationHandler SetThreadViolationHandler(ThreadViolationHandler handler) {
    std::lock_guard lock(HandlerMutex());
    std::swap(Handler(), handler);
    return handler;
}

void ReportThreadViolation(const char* what) {
    ThreadViolationHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        // Called from a copy after unlocking, so a handler may itself replace the handler without
        // deadlock.
        handler = Handler();
    }
    if (handler) {
        handler(what);
        return;
    }
    std::fprintf(stderr, "[error] %s was used off the engine's thread\n", what);
    std::abort();
}

}  // namespace engine
