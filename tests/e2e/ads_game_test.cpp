// The ads in the whole game, headless on the real content with a fixed seed: a lost play
// revived by a rewarded ad watched to its end (clicks on the ad's own nodes), the play going on
// with full blood and its score, the second loss and the result; and a revive offer whose ad
// never fills. Then what analytics and the reminders left in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "e2e/RunSudsy.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AnalyticsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameSystem.h"
#include "game/play/Human.h"
#include "game/services/AdsSystem.h"
#include "game/stage/StageManager.h"
#include "game/ui/UIStation.h"
#include "support/GameInProcess.h"
#include "support/GameProbes.h"

using namespace sudsy;
using namespace testsupport;

namespace {

const std::filesystem::path& kContent = testsupport::kBuiltContent;
constexpr const char* kReviveAd = "UI/UIStation/PopupRevive/Panel/Revive";
constexpr const char* kReviveNo = "UI/UIStation/PopupRevive/Panel/No";

// The shipped ids in test mode; a short countdown so the test watches to the end quickly.
class AdsGameRun : public testsupport::GameInProcess {
public:
    AdsGameRun(const std::filesystem::path& data, double rewardedFill)
        : GameInProcess({.data = data, .seed = 11, .prepare = [rewardedFill](engine::Engine& e) {
              e.Service<engine::Device>().SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
              auto& ads = engine::AdNetworkOf(e);
              ads.ConfigureFromFiles(engine::AdsMode::Test, kContent / "Settings" / "Ads.json", {});
              engine::AdBehaviour b = ads.Behaviour();
              b.rewarded.fillRate = rewardedFill;
              b.rewarded.countdown = 3;
              ads.SetBehaviour(b);
          }}) {}
    engine::AdNetwork& Ads() { return engine::AdNetworkOf(engine_); }
    std::string Faults() const { return LinesAt({engine::LogLevel::Warning}); }
};


bool ReviveAdUsable() {
    engine::Node* node = engine::Engine::Current().Service<engine::EventSystem>().FindByPath(kReviveAd);
    engine::Button* button = node ? node->GetComponent<engine::Button>() : nullptr;
    return button && button->Interactable();
}

// Start, close the tutorial, meet `hits` strikes, then let the hand land until the play is lost.
void PlayToTheLoss(AdsGameRun& run, int hits) {
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::MainUI; }, 900));
    run.Frames(30);
    ASSERT_TRUE(run.Click("CanvasMain/Middle/Start"));
    ASSERT_TRUE(run.Until(
        TutorialCloseWorks,
        600));
    ASSERT_TRUE(run.Click("UI/UIStation/PopupTutorial/Panel/Close"));
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::GamePlay; }, 10));
    bool pressed = false;
    auto meet = [&] {
        if (!StrikeWindingDown()) {
            pressed = false;
            return;
        }
        if (pressed) return;
        pressed = true;
        run.Tap();
    };
    ASSERT_TRUE(run.Until([&] { return Score() >= hits; }, 60 * 90, meet)) << "score " << Score();
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::Fail; }, 60 * 180)) << "blood " << Blood();
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Revive); }, 60 * 8));
    run.Frames(180);  // its buttons pop in with the opening
    ASSERT_TRUE(ReviveAdUsable());
}

std::vector<std::string> AnalyticsEvents(const std::filesystem::path& data) {
    std::vector<std::string> names;
    std::ifstream in(data / engine::DesktopAnalytics::kFileName);
    for (std::string l; std::getline(in, l);) names.push_back(nlohmann::json::parse(l)["event"]);
    return names;
}

TEST(AdsGame, AWatchedRewardedAdRevivesThePlayWithFullBloodAndItsScore) {
    e2e::TempDir dir("ads_game_watch");
    int finalScore = 0;
    {
        AdsGameRun run(dir.path / "data", 1.0);
        PlayToTheLoss(run, 3);
        ASSERT_FALSE(HasFatalFailure());
        const int kept = Score();
        ASSERT_TRUE(run.Click(kReviveAd));
        ASSERT_TRUE(run.Until([&] { return run.Ads().IsShowingFullScreen(); }, 60 * 6)) << "no ad";
        EXPECT_EQ(Stage(), eStageState::WaitRevive);
        // Watched to its end, then closed through its own button.
        ASSERT_TRUE(run.Until([&] { return run.Ads().CountdownLeft() <= 0; }, 60 * 5));
        run.Frames(2);
        ASSERT_TRUE(run.Click(std::string(engine::AdNetwork::kRewardedClose)));
        ASSERT_TRUE(run.Until([] { return Stage() == eStageState::ContinuePlay; }, 10)) << EnumName(Stage());
        EXPECT_FALSE(run.Ads().IsShowingFullScreen());
        EXPECT_EQ(Blood(), 100);
        EXPECT_EQ(Score(), kept);
        // The second loss goes straight to the result.
        ASSERT_TRUE(run.Until([] { return Stage() == eStageState::Fail; }, 60 * 180)) << "blood " << Blood();
        ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Reward); }, 60 * 8));
        EXPECT_EQ(Stage(), eStageState::WaitReward);
        EXPECT_GE(Score(), kept);
        finalScore = Score();
        EXPECT_TRUE(run.Log().Contains(engine::LogLevel::Info, "Rewarded Ad Closed: IsRewarded = True"));
        EXPECT_EQ(run.Faults(), "");
        run.Frames(60);
        run.Quit();
    }
    const auto events = AnalyticsEvents(dir.path / "data");
    EXPECT_EQ(std::count(events.begin(), events.end(), "WatchAds_Revive"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "FinishAds_Revive"), 1);
    // The shipped thresholds are 0, 15, 30, 50, 80 and 120: one event for each the score reached.
    std::vector<std::string> scores;
    for (int min : {0, 15, 30, 50, 80, 120})
        if (finalScore >= min) scores.push_back("Score_" + std::to_string(min));
    std::vector<std::string> sent;
    for (const auto& e : events)
        if (e.rfind("Score_", 0) == 0) sent.push_back(e);
    EXPECT_EQ(sent, scores) << "score " << finalScore;
    // The quit left three reminders for the next days.
    std::ifstream in(dir.path / "data" / "notifications.json");
    const auto schedule = nlohmann::json::parse(in);
    ASSERT_EQ(schedule["scheduled"].size(), 3u) << schedule.dump();
    for (const auto& n : schedule["scheduled"]) {
        EXPECT_EQ(n["channel"], "Other");
        EXPECT_EQ(n["title"], "Sudsy");
    }
}

TEST(AdsGame, AnAdThatNeverFillsEndsClosedAndTheOfferStaysUsable) {
    e2e::TempDir dir("ads_game_nofill");
    AdsGameRun run(dir.path / "data", 0.0);
    PlayToTheLoss(run, 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(run.Click(kReviveAd));
    EXPECT_FALSE(ReviveAdUsable()) << "the button waits for the ad";
    ASSERT_TRUE(run.Until(ReviveAdUsable, 60 * 7)) << "the button never came back";
    EXPECT_TRUE(run.Log().Contains(engine::LogLevel::Warning, "Loading over 5 scends, Time Out!!"));
    EXPECT_FALSE(run.Ads().IsShowingFullScreen());
    EXPECT_FALSE(UIStation::IsOpen(eUI::Loading));
    EXPECT_EQ(Stage(), eStageState::WaitRevive);
    ASSERT_TRUE(run.Click(kReviveNo));
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Reward); }, 60 * 3));
    EXPECT_EQ(Stage(), eStageState::WaitReward);
    // Sent to the background: three reminders; back with the focus: none.
    auto scheduled = [&] {
        std::ifstream in(dir.path / "data" / "notifications.json");
        return in ? nlohmann::json::parse(in)["scheduled"].size() : size_t(0);
    };
    run.Inject(engine::PlatformEvent::Type::Pause);
    run.Frames(2);
    EXPECT_EQ(scheduled(), 3u);
    run.Inject(engine::PlatformEvent::Type::Resume);
    run.Inject(engine::PlatformEvent::Type::FocusGained);
    run.Frames(2);
    EXPECT_EQ(scheduled(), 0u);
}

}  // namespace
