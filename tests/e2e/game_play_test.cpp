// The whole game on its real content, headless with a fixed seed, played as a person would:
// start, the tutorial, a few strikes met in time and a few let through, the loss, no revive,
// the result with its cat, back to the main screen, quit. Then what was saved, and the same
// scripted run twice through the executable gives the same trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "e2e/RunSudsy.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/device/PreferenceStore.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/RasterCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/data/CatTable.h"
#include "game/data/PlayerDataSystem.h"
#include "game/play/Human.h"
#include "game/stage/StageManager.h"
#include "game/ui/PopupReward.h"
#include "game/ui/PopupRevive.h"
#include "game/ui/UIStation.h"
#include "support/GameInProcess.h"
#include "support/GameProbes.h"

using namespace sudsy;
using namespace testsupport;

namespace {

// One run of the game in this process, its pictures cached beside its data folder.
class GameRun : public testsupport::GameInProcess {
public:
    GameRun(const std::filesystem::path& data, uint64_t seed)
        : GameInProcess({.data = data, .seed = seed, .prepare = [data](engine::Engine& e) {
              engine::SetRasterCacheFolder(data.parent_path() / "cache");  // not the user's cache
              e.Service<engine::Device>().SetAppVersion("9.9.9");
          }}) {}
    std::string Errors() const { return LinesAt({engine::LogLevel::Warning, engine::LogLevel::Error}); }
};


std::string Text(const engine::Ref<engine::Text>& text) { return text ? text->GetText() : std::string("<none>"); }

TEST(GamePlay, AWholePlayFromStartToTheResultIsSavedAtTheQuit) {
    e2e::TempDir dir("game_play");
    int finalScore = 0;
    std::string earned;
    {
        GameRun run(dir.path / "data", 7);
        ASSERT_TRUE(run.Until([] { return Stage() == eStageState::MainUI; }, 900)) << "no main screen: " << run.Errors();
        run.Frames(30);  // the loading screen goes the frame after
        ASSERT_TRUE(run.Click("CanvasMain/Middle/Start"));
        // The tutorial opens a second later; its close button works once the start animation is over.
        ASSERT_TRUE(run.Until(
            TutorialCloseWorks,
            600)) << "stage " << EnumName(Stage()) << " tutorial " << UIStation::IsExist(eUI::Tutorial) << " open "
                   << UIStation::IsOpen(eUI::Tutorial) << " start " << UIStation::IsOpen(eUI::StartAnimation) << run.Errors();
        EXPECT_EQ(Stage(), eStageState::Tutorial);
        EXPECT_EQ(PlayerDataSystem::Instance().GetWayProgress(eGetWay::PlayTimes), 1);
        ASSERT_TRUE(run.Click("UI/UIStation/PopupTutorial/Panel/Close"));
        ASSERT_TRUE(run.Until([] { return Stage() == eStageState::GamePlay; }, 10));

        // Meet four strikes in time: one press each, just before the hand comes down.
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
        ASSERT_TRUE(run.Until([] { return Score() >= 4; }, 60 * 90, meet)) << "score " << Score();
        const int bloodWhenStopped = Blood();
        EXPECT_GT(bloodWhenStopped, 0);
        // Then let the hand land until the cat has no soap left.
        ASSERT_TRUE(run.Until([] { return Stage() == eStageState::Fail; }, 60 * 180)) << "blood " << Blood();
        EXPECT_LE(Blood(), 0);
        finalScore = Score();
        EXPECT_GE(finalScore, 4);

        ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Revive); }, 60 * 8));
        EXPECT_EQ(Stage(), eStageState::WaitRevive);
        run.Frames(180);  // its buttons pop in with the opening
        ASSERT_TRUE(run.Click("UI/UIStation/PopupRevive/Panel/No"));
        ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Reward); }, 60 * 3));
        EXPECT_EQ(Stage(), eStageState::WaitReward);
        auto* reward = dynamic_cast<PopupReward*>(UIStation::Registered(eUI::Reward));
        ASSERT_TRUE(reward);
        ASSERT_TRUE(run.Until([&] { return !reward->LastEarnedCat().empty(); }, 60));
        earned = reward->LastEarnedCat();
        run.Frames(5);
        // What the player reads: the score, and the earned cat's name and words in English.
        EXPECT_EQ(Text(reward->scoreText), std::to_string(finalScore));
        const std::string name = Text(reward->catName), info = Text(reward->catInfo);
        EXPECT_FALSE(name.empty());
        EXPECT_FALSE(info.empty());
        EXPECT_EQ(name.find('_'), std::string::npos) << name;  // a text, not its key
        EXPECT_TRUE(reward->newTip && reward->newTip->ActiveSelf()) << "a first cat is new";
        // Sharing: while the picture is taken the logo shows and the buttons do not; then back.
        engine::Node& closeNode = reward->close->GetNode();
        ASSERT_TRUE(run.Click("UI/UIStation/PopupReward/Panel/Buttons/Share"));
        ASSERT_TRUE(run.Until([&] { return !closeNode.ActiveSelf(); }, 30));
        EXPECT_TRUE(reward->Logo->GetNode().ActiveSelf());
        EXPECT_FALSE(reward->playagain->GetNode().ActiveSelf());
        ASSERT_TRUE(run.Until([&] { return closeNode.ActiveSelf(); }, 120));
        EXPECT_FALSE(reward->Logo->GetNode().ActiveSelf());
        EXPECT_TRUE(std::filesystem::exists(dir.path / "data" / "ScreenShot.png"));
        EXPECT_TRUE(UIStation::IsOpen(eUI::Reward));  // sharing does not close the result
        ASSERT_TRUE(run.Click("UI/UIStation/PopupReward/Panel/Buttons/Close"));
        ASSERT_TRUE(run.Until([] { return Stage() == eStageState::MainUI; }, 10));
        EXPECT_FALSE(UIStation::IsOpen(eUI::Reward));
        EXPECT_EQ(run.Log().lines.size() > 0, true);
        EXPECT_EQ(run.E().log().ErrorCount(), 0) << run.Errors();  // lines at error level by design are not faults
        run.Quit();
    }
    // What the next start reads from the slots.
    engine::Engine next({1});
    next.Service<engine::Device>().SetDataFolder(dir.path / "data");
    app::InstallPersistentServices(next);
    PlayerDataSystem::Instance().Init();
    auto& data = PlayerDataSystem::Instance();
    EXPECT_TRUE(data.HasCat(earned)) << earned;
    EXPECT_TRUE(data.IsUnlockedCat(earned));
    EXPECT_EQ(data.GetWayProgress(eGetWay::PlayTimes), 1);
    EXPECT_EQ(data.GetWayProgress(eGetWay::MaxScore), finalScore);
    EXPECT_EQ(data.GetAppVersion(), "9.9.9");
}

// The start button at time t: the start animation at once, the tutorial a second later with its
// close button waiting until t + 2.5 s, when game time stops; the start animation gone by then.
TEST(GamePlay, TheTutorialWaitsForTheStartAnimationBeforeItStopsTime) {
    e2e::TempDir dir("game_tutorial");
    GameRun run(dir.path / "data", 5);
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::MainUI; }, 900));
    run.Frames(30);
    ASSERT_TRUE(run.Click("CanvasMain/Middle/Start"));
    run.Frames(2);
    const double t0 = run.E().time().GameTime();
    auto closeWorks = [] {
        auto* tutorial = UIStation::Registered(eUI::Tutorial);
        return tutorial && tutorial->IsOpen() &&
               tutorial->GetNode().Find("Panel/Close")->GetComponent<engine::Button>()->Interactable();
    };
    EXPECT_TRUE(UIStation::IsOpen(eUI::StartAnimation));
    EXPECT_FALSE(UIStation::IsOpen(eUI::Tutorial));
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Tutorial); }, 120));
    EXPECT_NEAR(run.E().time().GameTime() - t0, 1.0, 0.1);
    EXPECT_EQ(Stage(), eStageState::Tutorial);
    EXPECT_FALSE(closeWorks());
    ASSERT_TRUE(run.Until(closeWorks, 200));
    EXPECT_NEAR(run.E().time().GameTime() - t0, 2.5, 0.1);
    EXPECT_EQ(run.E().time().TimeScale(), 0.0f);
    run.Frames(10);
    EXPECT_FALSE(UIStation::IsOpen(eUI::StartAnimation));
    ASSERT_TRUE(run.Click("UI/UIStation/PopupTutorial/Panel/Close"));
    run.Frames(1);
    EXPECT_EQ(Stage(), eStageState::GamePlay);
    EXPECT_EQ(run.E().time().TimeScale(), 1.0f);
}

// A loss, the revive: the button takes one tap while the ad is under way; the reward refills the
// soap, the play goes on and the revive effect shows; the second loss goes straight to the result.
TEST(GamePlay, ARevivedPlayGoesOnWithFullSoapAndItsSecondLossEndsAtTheResult) {
    e2e::TempDir dir("game_revive");
    GameRun run(dir.path / "data", 11);
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::MainUI; }, 900));
    run.Frames(30);
    ASSERT_TRUE(run.Click("CanvasMain/Middle/Start"));
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Tutorial); }, 120));
    run.Frames(150);  // until its close button works
    ASSERT_TRUE(run.Click("UI/UIStation/PopupTutorial/Panel/Close"));
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::Fail; }, 60 * 180)) << "blood " << Blood();
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Revive); }, 60 * 8));
    run.Frames(180);
    auto* revive = dynamic_cast<PopupRevive*>(UIStation::Registered(eUI::Revive));
    ASSERT_TRUE(revive && revive->revive);
    EXPECT_TRUE(revive->revive->Interactable());
    ASSERT_TRUE(run.Click("UI/UIStation/PopupRevive/Panel/Revive"));
    run.Frames(1);
    EXPECT_FALSE(revive->revive->Interactable()) << "a second tap would ask for a second ad";
    // The ad network reports the reward (the desktop ad's own screen is the ads' business).
    revive->UserEarnedReward();
    EXPECT_EQ(Stage(), eStageState::ContinuePlay);
    EXPECT_EQ(Blood(), 100);
    EXPECT_FALSE(UIStation::IsOpen(eUI::Revive));
    ASSERT_TRUE(run.Until(
        [] {
            engine::Node* effect = GameSystem::Instance().GameTrans()->Find("ParticleRevive");
            return effect && effect->ActiveInHierarchy();
        },
        60))
        << "no revive effect under the game root";
    // The second loss: no second offer.
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::WaitReward; }, 60 * 240)) << "blood " << Blood();
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Reward); }, 60));
    EXPECT_FALSE(UIStation::IsOpen(eUI::Revive));
}

// The back key on the main screen offers to quit; quitting there ends the run at once and saves.
TEST(GamePlay, QuittingFromTheQuitPopupEndsTheRunAndSaves) {
    e2e::TempDir dir("game_quit");
    std::ofstream(dir.path / "quit.json") << R"([{"t": 3, "back": true},
        {"t": 5, "click": "UI/UIStation/PopupQuit/QuitGroup/Quit"}])";
    const auto r = e2e::RunSudsy({"--headless", "--seconds", "30", "--script", "quit.json", "--data-dir", "data"}, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto s = nlohmann::json::parse(r.out);
    EXPECT_LE(s["frames"].get<int>(), 5 * 60 + 2);  // not the 30 s asked for
    EXPECT_EQ(s["stage"], "MainUI");
    engine::Engine next({1});
    next.Service<engine::Device>().SetDataFolder(dir.path / "data");
    app::InstallPersistentServices(next);
    engine::PreferenceStore* prefs = next.TryService<engine::PreferenceStore>();
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->HasKey("GameSave1"));
    EXPECT_TRUE(prefs->HasKey("GameSave2"));
}

// Start, close the tutorial, press now and then, and take every popup's way out; the same
// options twice give the same trace.
TEST(GamePlay, TheSameScriptedRunTwiceGivesTheSameTrace) {
    e2e::TempDir dir("game_trace");
    nlohmann::json script = nlohmann::json::array();
    script.push_back({{"t", 3.0}, {"click", "CanvasMain/Middle/Start"}});
    script.push_back({{"t", 7.0}, {"click", "UI/UIStation/PopupTutorial/Panel/Close"}});
    for (double t = 8; t < 30; t += 0.55) {
        script.push_back({{"t", t}, {"press", true}});
        script.push_back({{"t", t + 0.1}, {"release", true}});
    }
    for (double t = 30; t < 170; t += 4) {
        script.push_back({{"t", t}, {"click", "UI/UIStation/PopupRevive/Panel/No"}});
        script.push_back({{"t", t + 2}, {"click", "UI/UIStation/PopupReward/Panel/Buttons/Close"}});
    }
    std::ofstream(dir.path / "play.json") << script.dump();
    nlohmann::json first;
    for (int i = 0; i < 2; ++i) {
        const std::string data = "data" + std::to_string(i);
        const auto r = e2e::RunSudsy({"--headless", "--seed", "7", "--seconds", "180", "--lang", "en", "--script",
                                      "play.json", "--data-dir", data},
                                     dir.path);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto s = nlohmann::json::parse(r.out);
        EXPECT_EQ(s["errors"], 0) << r.err;  // lines at error level by design are not faults
        EXPECT_EQ(s["stage"], "MainUI");
        EXPECT_EQ(s["plays"], 1);
        EXPECT_EQ(s["trace"].get<std::string>().size(), 16u);
        if (i == 0) first = s;
        else EXPECT_EQ(s["trace"], first["trace"]) << first.dump() << "\n" << s.dump();
    }
}

}  // namespace
