#pragma once
// The in-app review flow over the engine's review service: request, then launch with the
// review information the request handed back.
#include <optional>

#include "engine/services/ReviewService.h"
#include "engine/task/Task.h"
#include "game/core/Singleton.h"

namespace sudsy {

class InAppReviewSystem final : public Singleton<InAppReviewSystem> {
public:
    // Takes the engine's review service as its manager.
    InAppReviewSystem();

    // Request, then launch; a failure of either writes "RequestFlowOperation: {0}" with the name
    // of its error code to the information log and ends the flow.
    engine::Task<void> StartAppReview();
    // The same flow without any logging.
    engine::Task<void> RequestReview();

    bool HasReviewInfo() const { return playReviewInfo.has_value(); }

private:
    engine::ReviewService* reviewManager;
    std::optional<engine::ReviewInfo> playReviewInfo;
};

}  // namespace sudsy
