/*
 * Turns a plain callback into a scheduler routine that waits once and then makes the call.
 */
#include "game/services/AdsRoutines.h"

#include "engine/core/Engine.h"
#include "engine/task/Task.h"

namespace sudsy {

void CallNextFrame(std::function<void()> fn) {
    engine::Engine::Current().scheduler().StartRoutine([fn = std::move(fn)]() -> engine::Task<void> {
        // The callback is passed as a parameter because a coroutine frame does not keep its
        // lambda's captures. The reference relies on the scheduler holding the outer function
        // until the routine ends.
        return [](const std::function<void()>& call) -> engine::Task<void> {
            co_await engine::NextFrame{};
            call();
        }(fn);
    });
}

engine::Disposable CallAfterGameSeconds(double seconds, std::function<void()> fn) {
    return engine::Engine::Current().scheduler().StartRoutine([seconds, fn = std::move(fn)]() -> engine::Task<void> {
        return [](double wait, const std::function<void()>& call) -> engine::Task<void> {
            co_await engine::WaitSeconds(wait);
            call();
        }(seconds, fn);
    });
}

}  // namespace sudsy
