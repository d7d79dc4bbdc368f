/*
 * Runs the review flow as two coroutines joined only by the ReviewInfo the caller carries from the
 * request to the launch, which the device then opens as an address.
 */
#include "engine/services/ReviewService.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"

namespace engine {

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
        case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "Unknown";
}

Task<ReviewRequestResult> DesktopReviewService::RequestReviewFlow() {
    co_await NextFrame{};
    if (storePage_.empty()) co_return ReviewRequestResult{ReviewErrorCode::PlayStoreNotFound, std::nullopt};
    co_return ReviewRequestResult{ReviewErrorCode::NoError, ReviewInfo{storePage_}};
}

Task<ReviewErrorCode> DesktopReviewService::LaunchReviewFlow(ReviewInfo info) {
    co_await NextFrame{};
    // The empty address is tested first, so the device is never asked to open one; both cases give
    // the same error.
    if (info.storePage.empty() || !device_.OpenURL(info.storePage)) co_return ReviewErrorCode::ErrorLaunchingFlow;
    co_return ReviewErrorCode::NoError;
}

ReviewService& ReviewServiceOf(Engine& engine) {
    if (ReviewService* installed = engine.TryService<ReviewService>()) return *installed;
    engine.SetService<ReviewService>(std::make_unique<DesktopReviewService>(engine.Service<Device>(), std::string()));
    // Looked up again, since ownership has moved into the engine.
    return *engine.TryService<ReviewService>();
}

}  // namespace engine
