#pragma once
// Engine state (services, scheduler, scenes and nodes) belongs to the thread that created the
// running Engine. Workers hand values back through Scheduler::Post; touching engine state from
// anywhere else is a fault that SUDSY_ENGINE_THREAD_ONLY catches in every build that leaves the
// checks on (all of them unless SUDSY_NO_THREAD_CHECKS is defined; NDEBUG does not turn it off).
// The log is the exception: any thread may write to it.
#include <functional>

namespace engine {

// Engine side: the calling thread owns engine state from now on / no longer.
void ClaimEngineThread();
void ReleaseEngineThread();
// True on the engine's thread, and on every thread while no engine runs.
bool OnEngineThread();

// Called with what was touched when a check fails; the default prints it and aborts. Tests
// install a counter. Returns the handler it replaces.
using ThreadViolationHandler = std::function<void(const char* what)>;
ThreadViolationHandler SetThreadViolationHandler(ThreadViolationHandler handler);
void ReportThreadViolation(const char* what);

}  // namespace engine

#if defined(SUDSY_NO_THREAD_CHECKS)
#define SUDSY_ENGINE_THREAD_ONLY(what) ((void)0)
#else
#define SUDSY_ENGINE_THREAD_ONLY(what) \
    (::engine::OnEngineThread() ? (void)0 : ::engine::ReportThreadViolation(what))
#endif
