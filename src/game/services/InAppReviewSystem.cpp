/*
 * Runs the review in two awaited steps: a request that yields review information, then a launch
 * that uses it. Both public coroutines let RequestError decide whether the launch may happen. The
 * information sits in playReviewInfo only from the request's success to the end of the launch,
 * which is the span in which HasReviewInfo answers true.
 */
#include "game/services/InAppReviewSystem.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sudsy {

namespace {
void LogOperation(engine::ReviewErrorCode code) {
    engine::LogInfo(fmt::format("RequestFlowOperation: {0}", engine::ReviewErrorCodeName(code)));
}

// A request without review information cannot be launched, whatever code came with it.
engine::ReviewErrorCode RequestError(const engine::ReviewRequestResult& r) {
    if (r.info) return r.error;
    // NoError with empty information becomes ErrorRequestingFlow, so a caller that tests for
    // NoError alone never dereferences an empty optional. A real error code passes through
    // unchanged.
    return r.error == engine::ReviewErrorCode::NoError ? engine::ReviewErrorCode::ErrorRequestingFlow : r.error;
}
}  // namespace

InAppReviewSystem::InAppReviewSystem() : reviewManager(&engine::ReviewServiceOf(engine::Engine::Current())) {}

engine::Task<void> InAppReviewSystem::StartAppReview() {
    engine::ReviewRequestResult request = co_await reviewManager->RequestReviewFlow();
    if (const engine::ReviewErrorCode error = RequestError(request); error != engine::ReviewErrorCode::NoError) {
        LogOperation(error);
        co_return;
    }
    playReviewInfo = std::move(request.info);
    const engine::ReviewErrorCode launched = co_await reviewManager->LaunchReviewFlow(*playReviewInfo);
    // Cleared before the result is looked at, so a failed launch leaves no information behind
    // either.
    playReviewInfo.reset();
    if (launched != engine::ReviewErrorCode::NoError) LogOperation(launched);
}

engine::Task<void> InAppReviewSystem::RequestReview() {
    engine::ReviewRequestResult request = co_await reviewManager->RequestReviewFlow();
    if (RequestError(request) != engine::ReviewErrorCode::NoError) co_return;
    playReviewInfo = std::move(request.info);
    // The launch's error code is dropped here; StartAppReview is the variant that logs it.
    co_await reviewManager->LaunchReviewFlow(*playReviewInfo);
    playReviewInfo.reset();
}

}  // namespace sudsy
