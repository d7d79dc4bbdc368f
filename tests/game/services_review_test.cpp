// The in-app review flow: request, launch, and the log line for each failure.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/device/Device.h"
#include "engine/services/ReviewService.h"
#include "game/services/InAppReviewSystem.h"
#include "support/EngineFixture.h"
#include "support/CaseName.h"

using namespace engine;
using sudsy::InAppReviewSystem;
using Code = ReviewErrorCode;

namespace {

// Drives the review flow with a service that gives set answers. The flow requests a review info,
// launches with it only if the request succeeded, and drops it at the end. StartAppReview logs the
// code of the step that failed, while RequestReview goes the same way silently. Each row of the
// table runs through both, and two more tests use the desktop service with and without a store
// page.
struct ScriptedReview final : ReviewService {
    Code requestError = Code::NoError;
    Code launchError = Code::NoError;
    int launches = 0;
    std::string launchedWith;
    bool infoHeldDuringLaunch = false;
    Task<ReviewRequestResult> RequestReviewFlow() override {
        // The answer comes a frame later, so the flow really has to wait for it.
        co_await NextFrame{};
        if (requestError != Code::NoError) co_return ReviewRequestResult{requestError, std::nullopt};
        // The info carries a marker text, which lets the test see that the launch got this very
        // info.
        co_return ReviewRequestResult{Code::NoError, ReviewInfo{"token"}};
    }
    Task<ReviewErrorCode> LaunchReviewFlow(ReviewInfo info) override {
        ++launches;
        launchedWith = info.storePage;
        co_await NextFrame{};
        // Read while the flow is still waiting for the launch. After the flow the info is gone, so
        // this is the only moment to see it held.
        infoHeldDuringLaunch = InAppReviewSystem::Instance().HasReviewInfo();
        co_return launchError;
    }
};

struct ReviewCase {
    Code request, launch;
    // How many launches are expected: 0 when the request fails, 1 otherwise, even if the launch
    // itself then fails.
    int launches;
    const char* logLine;  // nullptr: no line
};

class ReviewFlow : public testsupport::EngineTest, public ::testing::WithParamInterface<ReviewCase> {
protected:
    ReviewFlow() {
        auto s = std::make_unique<ScriptedReview>();
        // Taken before the service is moved into the engine, which owns it from then on.
        review_ = s.get();
        review_->requestError = GetParam().request;
        review_->launchError = GetParam().launch;
        E().SetService<ReviewService>(std::move(s));
    }
    int FlowLines() const {
        int n = 0;
        // Adds 1 for each line that starts with the prefix. The const_cast is there because Log()
        // cannot be called on a const fixture.
        for (const auto& l : const_cast<ReviewFlow*>(this)->Log().lines) n += l.text.rfind("RequestFlowOperation", 0) == 0;
        return n;
    }
    ScriptedReview* review_;
};

TEST_P(ReviewFlow, StartAppReviewLogsTheFailingStep) {
    Task<void> flow = InAppReviewSystem::Instance().StartAppReview();
    // Ten frames leave room for the one-frame waits of request and launch.
    ASSERT_TRUE(FramesUntil([&] { return flow.IsDone(); }, 10));
    flow.Result();
    EXPECT_EQ(review_->launches, GetParam().launches);
    if (GetParam().launches) {
        EXPECT_EQ(review_->launchedWith, "token");
        EXPECT_TRUE(review_->infoHeldDuringLaunch);
    }
    // Holds for each row, whether the flow succeeded or failed.
    EXPECT_FALSE(InAppReviewSystem::Instance().HasReviewInfo());
    if (GetParam().logLine) {
        EXPECT_TRUE(Log().Contains(LogLevel::Info, GetParam().logLine));
        // Counting as well as searching shows that a failure is logged once and by one step only.
        EXPECT_EQ(FlowLines(), 1);
    } else {
        EXPECT_EQ(FlowLines(), 0);
    }
}

TEST_P(ReviewFlow, RequestReviewRunsTheSameFlowWithoutLogging) {
    Task<void> flow = InAppReviewSystem::Instance().RequestReview();
    ASSERT_TRUE(FramesUntil([&] { return flow.IsDone(); }, 10));
    flow.Result();
    EXPECT_EQ(review_->launches, GetParam().launches);
    // Zero even for the rows that have a log line, which is the only difference from the test
    // above.
    EXPECT_EQ(FlowLines(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ReviewFlow,
    ::testing::Values(ReviewCase{Code::NoError, Code::NoError, 1, nullptr},
                      ReviewCase{Code::ErrorRequestingFlow, Code::NoError, 0, "RequestFlowOperation: ErrorRequestingFlow"},
                      ReviewCase{Code::PlayStoreNotFound, Code::NoError, 0, "RequestFlowOperation: PlayStoreNotFound"},
                      ReviewCase{Code::NoError, Code::ErrorLaunchingFlow, 1, "RequestFlowOperation: ErrorLaunchingFlow"}),
    [](const auto& info) {
        // The 22 skips "RequestFlowOperation: " (20 letters, a colon and a space), so the case is
        // named after the error code alone.
        return testsupport::CaseName(info.index, info.param.logLine ? info.param.logLine + 22 : "no errors");
    });

class DesktopReview : public testsupport::EngineTest {};

// The engine's own review service has no page here, so the request already fails and no address is
// opened.
TEST_F(DesktopReview, WithoutAStorePageTheRequestReportsNoStore) {
    Task<void> flow = InAppReviewSystem::Instance().StartAppReview();
    ASSERT_TRUE(FramesUntil([&] { return flow.IsDone(); }, 10));
    EXPECT_TRUE(Log().Contains(LogLevel::Info, "RequestFlowOperation: PlayStoreNotFound"));
    EXPECT_TRUE(E().Service<Device>().OpenedURLs().empty());
}

TEST_F(DesktopReview, WithAStorePageTheLaunchOpensIt) {
    // Replaces the service before the flow starts, since the flow takes whatever service the
    // engine holds.
    E().SetService<ReviewService>(
        std::make_unique<DesktopReviewService>(E().Service<Device>(), "https://example.org/sudsy"));
    Task<void> flow = InAppReviewSystem::Instance().StartAppReview();
    ASSERT_TRUE(FramesUntil([&] { return flow.IsDone(); }, 10));
    EXPECT_EQ(E().Service<Device>().OpenedURLs(), std::vector<std::string>{"https://example.org/sudsy"});
    // A flow without an error must not log its code either.
    EXPECT_EQ(Log().Count("RequestFlowOperation: NoError"), 0);
}

}  // namespace
