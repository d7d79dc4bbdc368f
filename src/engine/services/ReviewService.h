#pragma once
// The in-app review flow, shaped like a phone's review SDK: a request that hands back review
// information, then a launch with it; each completes as a task with an error code.
//
// The desktop has no store app. Its review service asks for no store: a request completes with
// PlayStoreNotFound unless a store page address is configured, in which case the request
// succeeds and the launch opens that page with the system's handler (ErrorLaunchingFlow when it
// refuses). Reach it with ReviewServiceOf(engine); tests install their own with
// engine.SetService<ReviewService>(...).
#include <optional>
#include <string>
#include <string_view>

#include "engine/task/Task.h"

namespace engine {

class Engine;
class Device;

enum class ReviewErrorCode { NoError = 0, ErrorRequestingFlow = 1, ErrorLaunchingFlow = 2, PlayStoreNotFound = 3 };
std::string_view ReviewErrorCodeName(ReviewErrorCode code);

// What a granted request hands to the launch.
struct ReviewInfo {
    std::string storePage;
};

struct ReviewRequestResult {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    std::optional<ReviewInfo> info;  // present exactly when error is NoError
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual Task<ReviewRequestResult> RequestReviewFlow() = 0;
    virtual Task<ReviewErrorCode> LaunchReviewFlow(ReviewInfo info) = 0;
};

class DesktopReviewService final : public ReviewService {
public:
    DesktopReviewService(Device& device, std::string storePage) : device_(device), storePage_(std::move(storePage)) {}
    // Both complete in a later frame, as an SDK's would.
    Task<ReviewRequestResult> RequestReviewFlow() override;
    Task<ReviewErrorCode> LaunchReviewFlow(ReviewInfo info) override;

private:
    Device& device_;
    std::string storePage_;
};

// The installed review service, or a desktop one without a store page (installed on first use).
ReviewService& ReviewServiceOf(Engine& engine);

}  // namespace engine
