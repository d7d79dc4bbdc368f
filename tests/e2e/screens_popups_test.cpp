// The options, rate, collection and detail popups in the running game (real content, headless
// clock): what each button press changes, what survives a restart, and that the collection
// shows exactly the cats the save holds.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "e2e/RunSudsy.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicSystem.h"
#include "game/core/GameSystem.h"
#include "game/data/CatTable.h"
#include "game/data/LocalizationTable.h"
#include "game/data/PlayerDataSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/stage/StageManager.h"
#include "game/play/Background.h"
#include "game/ui/Debugger.h"
#include "game/ui/ElementItem.h"
#include "game/ui/PopupDetail.h"
#include "game/ui/PopupItem.h"
#include "game/ui/PopupOption.h"
#include "game/ui/PopupRate.h"
#include "game/ui/UIStation.h"
#include "support/GameInProcess.h"
#include "support/GameProbes.h"

using namespace sudsy;
using namespace testsupport;

namespace {

const std::filesystem::path& kContent = testsupport::kBuiltContent;

// The game run inside the test process on a data folder the test chooses, so a second run on the
// same folder acts as a restart. The fixed seed makes runs repeat, and the app version is set
// before the game starts.
class GameRun : public testsupport::GameInProcess {
public:
    explicit GameRun(const std::filesystem::path& data, uint64_t seed = 3)
        : GameInProcess({.data = data, .seed = seed, .prepare = [](engine::Engine& e) {
              e.Service<engine::Device>().SetAppVersion("9.9.9");
          }}) {}
    // The back key leaves the popup open and offers no quit.
    void ExpectBackKeepsOpen(eUI kind) {
        // Five frames leave time for a popup that reacts late, so both checks look at the settled
        // state.
        Key(engine::Key::Escape);
        Frames(5);
        EXPECT_TRUE(UIStation::IsOpen(kind)) << EnumName(kind);
        EXPECT_FALSE(UIStation::IsOpen(eUI::Quit)) << EnumName(kind);
    }
    // Takes in warnings too, since it is printed beside failed checks to help find the cause.
    std::string Errors() const { return LinesAt({engine::LogLevel::Error, engine::LogLevel::Warning}); }
    // Main screen up, loading screen gone.
    void ToMain() {
        // The limit of 900 frames is 15 seconds. The instance is tested first, as the stage
        // manager cannot be asked before it exists.
        ASSERT_TRUE(Until([] { return GameSystem::HasInstance() && GameSystem::StageMgr().StateNow() == eStageState::MainUI; }, 900))
            << Errors();
        Frames(30);
    }
    // Opens a popup from a button and waits until it is open and its buttons are bound.
    template <class T>
    T* Open(const std::string& button, eUI kind) {
        // The failures are returned as null because a fatal assertion works only in functions that
        // return nothing; callers assert on the pointer. A popup of another type than T also ends
        // as null, through the cast.
        if (!Click(button)) return nullptr;
        if (!Until([kind] { return UIStation::IsOpen(kind); }, 300)) return nullptr;
        Frames(40);  // the opening pops in over 0.5 s
        return dynamic_cast<T*>(UIStation::Registered(kind));
    }
};

// Gives a readable name when the image or its sprite is missing, so a failed comparison prints
// "(none)" and does not crash.
std::string SpriteName(engine::Image* image) {
    return image && image->GetSprite() ? image->GetSprite()->name : std::string("(none)");
}

const std::string kOption = "UI/UIStation/PopupOption/Panel/";

TEST(ScreensPopups, EachOptionButtonChangesWhatItShould) {
    e2e::TempDir dir("screens_option");
    GameRun run(dir.path / "data");
    run.ToMain();
    auto* option = run.Open<PopupOption>("CanvasMain/Bottom/Option", eUI::Option);
    ASSERT_NE(option, nullptr) << run.Errors();
    // The data folder is new, so both settings start unmuted; the table of presses below builds on
    // that.
    ASSERT_FALSE(PlayerPrefsSystem::IsMuteBGM());
    ASSERT_FALSE(PlayerPrefsSystem::IsMuteSound());
    EXPECT_EQ(SpriteName(option->BGM.Get()), "Switch_MusicOn");
    EXPECT_EQ(SpriteName(option->Sound.Get()), "Switch_SoundOn");

    struct Case {
        const char* press;
        bool muteBGM, muteSound;
        const char* bgmSprite;
        const char* soundSprite;
    };
    // The rows depend on their order, because each press starts from the state the one before
    // left. They pass through music off, both off, sound off and back to both on, which also shows
    // that one switch does not disturb the other.
    const Case cases[] = {
        {"Music/Switch", true, false, "Switch_MusicOff", "Switch_SoundOn"},
        {"Sound/Switch", true, true, "Switch_MusicOff", "Switch_SoundOff"},
        {"Music/Switch", false, true, "Switch_MusicOn", "Switch_SoundOff"},
        {"Sound/Switch", false, false, "Switch_MusicOn", "Switch_SoundOn"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(run.Click(kOption + c.press)) << c.press;
        run.Frames(2);
        EXPECT_EQ(PlayerPrefsSystem::IsMuteBGM(), c.muteBGM) << c.press;
        EXPECT_EQ(PlayerPrefsSystem::IsMuteSound(), c.muteSound) << c.press;
        EXPECT_EQ(SpriteName(option->BGM.Get()), c.bgmSprite) << c.press;
        EXPECT_EQ(SpriteName(option->Sound.Get()), c.soundSprite) << c.press;
        EXPECT_TRUE(UIStation::IsOpen(eUI::Option));
    }
    // Muting is heard at once: the music channel follows the setting.
    auto& music = MusicSystem::Instance();
    // The table ended with the music on, so this press mutes it and the next one brings it back.
    // The channel itself is read here, not the stored setting.
    ASSERT_TRUE(run.Click(kOption + "Music/Switch"));
    run.Frames(2);
    ASSERT_TRUE(music.BGM);
    EXPECT_TRUE(music.BGM->Mute());
    ASSERT_TRUE(run.Click(kOption + "Music/Switch"));
    run.Frames(2);
    EXPECT_FALSE(music.BGM->Mute());

    // Rate us opens the store page and keeps the popup; it does not store that the player rated.
    auto& device = run.E().Service<engine::Device>();
    // Counted beforehand so that the check sees only what this press adds.
    const size_t opened = device.OpenedURLs().size();
    ASSERT_TRUE(run.Click(kOption + "RateUs"));
    run.Frames(30);
    ASSERT_EQ(device.OpenedURLs().size(), opened + 1);
    EXPECT_EQ(device.OpenedURLs().back(), "market://details?id=" + device.PackageId());
    EXPECT_TRUE(UIStation::IsOpen(eUI::Option));
    EXPECT_FALSE(PlayerPrefsSystem::IsRate());

    run.ExpectBackKeepsOpen(eUI::Option);
    ASSERT_TRUE(run.Click(kOption + "Close"));
    run.Frames(2);
    EXPECT_FALSE(UIStation::IsOpen(eUI::Option));
    EXPECT_EQ(GameSystem::StageMgr().StateNow(), eStageState::MainUI);
    // Closing leaves the game clock running at full speed, which a popup that stops time and
    // forgets to start it again would break.
    EXPECT_EQ(run.E().time().TimeScale(), 1.0f);
}

TEST(ScreensPopups, TheSwitchesSurviveARestart) {
    e2e::TempDir dir("screens_restart");
    {
        // The braces end the first run before the second starts, so the two never hold the same
        // data folder at once.
        GameRun run(dir.path / "data");
        run.ToMain();
        ASSERT_NE(run.Open<PopupOption>("CanvasMain/Bottom/Option", eUI::Option), nullptr) << run.Errors();
        ASSERT_TRUE(run.Click(kOption + "Music/Switch"));
        run.Frames(2);
        ASSERT_TRUE(PlayerPrefsSystem::IsMuteBGM());
        // A proper quit, so that what the game writes on leaving is in the folder for the next
        // run.
        run.Quit();
    }
    GameRun run(dir.path / "data");
    run.ToMain();
    auto* option = run.Open<PopupOption>("CanvasMain/Bottom/Option", eUI::Option);
    ASSERT_NE(option, nullptr) << run.Errors();
    EXPECT_TRUE(PlayerPrefsSystem::IsMuteBGM());
    EXPECT_FALSE(PlayerPrefsSystem::IsMuteSound());
    EXPECT_EQ(SpriteName(option->BGM.Get()), "Switch_MusicOff");
    EXPECT_EQ(SpriteName(option->Sound.Get()), "Switch_SoundOn");
    ASSERT_TRUE(MusicSystem::Instance().BGM);
    // The stored setting must reach the music channel at start-up, without the switch being
    // pressed again.
    EXPECT_TRUE(MusicSystem::Instance().BGM->Mute());
}

TEST(ScreensPopups, RateStoresTheRatingAndHidesItselfLaterCloseDoesNot) {
    struct Case {
        const char* press;
        bool rated;
        size_t urls;
    };
    // Later leaves no trace; Rate stores the rating and opens one page. Each case gets its own
    // folder, so a stored rating cannot leak into the other.
    for (const Case c : {Case{"Later", false, 0}, Case{"Rate", true, 1}}) {
        e2e::TempDir dir("screens_rate");
        GameRun run(dir.path / "data");
        run.ToMain();
        UIStation::ShowKind(eUI::Rate);
        ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Rate); }, 300)) << run.Errors();
        run.Frames(40);
        run.ExpectBackKeepsOpen(eUI::Rate);
        auto& device = run.E().Service<engine::Device>();
        const size_t before = device.OpenedURLs().size();
        ASSERT_TRUE(run.Click(std::string("UI/UIStation/PopupRate/Group/") + c.press)) << c.press;
        // A quarter second is 15 frames. After 5 the rated popup must still be open, and after the
        // 20 that follow, 25 in all, it must be gone. Later closes at once, so 2 frames are
        // enough.
        run.Frames(c.rated ? 5 : 2);
        // Rating waits a quarter second before it goes.
        EXPECT_EQ(UIStation::IsOpen(eUI::Rate), c.rated) << c.press;
        run.Frames(20);
        EXPECT_FALSE(UIStation::IsOpen(eUI::Rate)) << c.press;
        EXPECT_EQ(PlayerPrefsSystem::IsRate(), c.rated) << c.press;
        EXPECT_EQ(device.OpenedURLs().size() - before, c.urls) << c.press;
        if (c.urls) {
            EXPECT_EQ(device.OpenedURLs().back(), PopupRate::RATE_URL());
        }
    }
}

TEST(ScreensPopups, TheCollectionShowsExactlyTheCatsOfTheSave) {
    e2e::TempDir dir("screens_collection");
    // Deliberately not in the table's order, so that tiles sorted by when a cat was gained would
    // fail the check of ids below.
    const std::vector<std::string> held = {"Cat03", "Cat01"};
    {
        GameRun run(dir.path / "data");
        run.ToMain();
        for (const auto& id : held) PlayerDataSystem::Instance().AddCat(id, true);
        run.Quit();
    }
    GameRun run(dir.path / "data");
    run.ToMain();
    auto* item = run.Open<PopupItem>("CanvasMain/Bottom/Item", eUI::Item);
    ASSERT_NE(item, nullptr) << run.Errors();
    // An open popup may still be making its tiles, so the list is waited for separately before it
    // is read.
    ASSERT_TRUE(run.Until([item] { return item->ListBuilt(); }, 300));
    run.ExpectBackKeepsOpen(eUI::Item);
    run.Frames(5);
    // The table's ids in its own order.
    std::ifstream in(kContent / "Assets/AddressableAssets/Table/CatTable.json");
    // The ordered type keeps the keys as they stand in the file; the plain one would sort them and
    // the order could not be compared.
    const auto json = nlohmann::ordered_json::parse(in);
    std::vector<std::string> ids;
    for (const auto& [key, record] : json.items()) ids.push_back(key);
    ASSERT_EQ(item->ResultList.size(), ids.size());
    std::ifstream texts(kContent / "Assets/AddressableAssets/Table/LocalizationTable.json");
    // Used only for looking up keys, so the order does not matter and the plain type is enough.
    const auto loc = nlohmann::json::parse(texts);
    for (size_t i = 0; i < ids.size(); ++i) {
        ElementItem* tile = item->ResultList[i].Get();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->ItemID, ids[i]) << "tile " << i;
        const bool unlocked = std::find(held.begin(), held.end(), ids[i]) != held.end();
        // Exactly one of the two pictures shows: the cat when it is held, the placeholder when it
        // is not.
        EXPECT_EQ(tile->cat->GetNode().ActiveSelf(), unlocked) << ids[i];
        EXPECT_EQ(tile->none->GetNode().ActiveSelf(), !unlocked) << ids[i];
        ASSERT_NE(tile->catName.Get(), nullptr);
        ASSERT_NE(tile->catWay.Get(), nullptr);
        // Asks for the state in the hierarchy, not the node's own flag, since a label is hidden
        // just as well when its parent is switched off.
        EXPECT_EQ(tile->catName->GetNode().ActiveInHierarchy(), unlocked) << ids[i];
        EXPECT_EQ(tile->catWay->GetNode().ActiveInHierarchy(), unlocked) << ids[i];
        if (unlocked) {
            EXPECT_EQ(SpriteName(tile->cat.Get()), json[ids[i]]["Icon"].get<std::string>());
            EXPECT_EQ(tile->catName->GetText(), loc[json[ids[i]]["CatLocalName"].get<std::string>()]["EN"].get<std::string>());
            // The text expected next holds only for cats earned by score, so a held cat with
            // another way must stop the test here. With a GetCondition of 500 the tile reads
            // "Score 500".
            ASSERT_EQ(json[ids[i]]["GetWayName"].get<std::string>(), "MaxScore") << ids[i];
            EXPECT_EQ(tile->catWay->GetText(), "Score " + std::to_string(json[ids[i]]["GetCondition"].get<int>()));
            EXPECT_NE(tile->catName->GetFont(), nullptr);
        } else {
            EXPECT_EQ(SpriteName(tile->none.Get()), "IconQuest");
            // The name stays empty as well as hidden, so a locked cat's name is not sitting in the
            // tile.
            EXPECT_EQ(tile->catName->GetText(), "") << ids[i];
        }
    }
    // A locked tile opens nothing; a held one opens its detail, and the backdrop closes it.
    const std::string content = "UI/UIStation/PopupItem/ViewFrame/ScrollView/Content/";
    // The second tile is Cat02, which is not in the held list. The id is asserted so that a
    // reordered table fails here and not with a puzzling result further on.
    ElementItem* locked = item->ResultList[1].Get();
    ASSERT_EQ(locked->ItemID, "Cat02");
    ASSERT_TRUE(run.ClickOn(locked->openDetail->GetNode()));
    // Half a second, so that a popup that was wrongly opened has time to appear before the check.
    run.Frames(30);
    EXPECT_FALSE(UIStation::IsOpen(eUI::Detail));
    ElementItem* cat3 = item->ResultList[2].Get();
    ASSERT_EQ(cat3->ItemID, "Cat03");
    ASSERT_TRUE(run.ClickOn(cat3->openDetail->GetNode()));
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Detail); }, 300)) << run.Errors();
    run.Frames(40);
    auto* detail = dynamic_cast<PopupDetail*>(UIStation::Registered(eUI::Detail));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ShownID(), "Cat03");
    EXPECT_EQ(SpriteName(detail->cat.Get()), json["Cat03"]["Icon"].get<std::string>());
    EXPECT_EQ(detail->catName->GetText(), loc[json["Cat03"]["CatLocalName"].get<std::string>()]["EN"].get<std::string>());
    std::string info = loc[json["Cat03"]["CatLocalInfo"].get<std::string>()]["EN"].get<std::string>();
    // Turns the table's "[r]" marks into line breaks as the popup is expected to: "a[r]b" becomes
    // a and b on two lines. The search begins again from the start each time and ends when no mark
    // is left.
    for (size_t at; (at = info.find("[r]")) != std::string::npos;) info.replace(at, 3, "\n");
    EXPECT_EQ(detail->catInfo->GetText(), info);
    run.ExpectBackKeepsOpen(eUI::Detail);
    // A tap on the panel keeps it; a tap on the backdrop around it closes it.
    ASSERT_TRUE(run.Click("UI/UIStation/PopupDetail/Panel"));
    run.Frames(2);
    EXPECT_TRUE(UIStation::IsOpen(eUI::Detail));
    {
        auto& events = run.E().Service<engine::EventSystem>();
        // A point near the upper left corner, which lies on the backdrop and outside the panel.
        // The frame between press and release makes it a real tap.
        events.Press({60, 60});
        run.E().RunFrame();
        events.Release({60, 60});
        run.Frames(2);
    }
    EXPECT_FALSE(UIStation::IsOpen(eUI::Detail));
    // The tap must reach only the popup on top and leave the collection below it open.
    EXPECT_TRUE(UIStation::IsOpen(eUI::Item));
    // Scrolling: the list is longer than its view, and elastic once the opening is over.
    auto* scroll = item->scrollRect.Get();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->GetMovementType(), engine::ScrollRect::MovementType::Elastic);
    engine::Node* list = item->thisTrans.Get();
    ASSERT_NE(list, nullptr);
    auto& events = run.E().Service<engine::EventSystem>();
    engine::Vec2 centre;
    ASSERT_TRUE(events.NodeScreenCenter(scroll->GetNode(), centre));
    // The starting height, against which the wheel and then the drag are judged. A larger y means
    // the list has moved up.
    const float top = list->LocalPosition().y;
    events.Scroll(centre, -3);  // wheel down: the list moves up
    run.Frames(30);
    const float wheeled = list->LocalPosition().y;
    EXPECT_GT(wheeled, top + 1);
    // A drag downwards brings it back towards the top, and it comes to rest inside its bounds.
    events.Press(centre);
    run.E().RunFrame();
    // Ten steps of 30 pixels, with a frame after each, pull the list down by 300 in all. Screen y
    // grows downwards, so adding to it moves the finger towards the bottom.
    for (int i = 1; i <= 10; ++i) {
        events.Move({centre.x, centre.y + 30.0f * i});
        run.E().RunFrame();
    }
    events.Release({centre.x, centre.y + 300});
    // Two seconds for the list to slide out and for the elastic pull to bring it back inside its
    // bounds.
    run.Frames(120);
    EXPECT_LT(list->LocalPosition().y, wheeled - 1);
    EXPECT_NEAR(scroll->OutOfBounds(), 0, 0.5f);
    ASSERT_TRUE(run.Click("UI/UIStation/PopupItem/Panel/Close"));
    run.Frames(2);
    EXPECT_FALSE(UIStation::IsOpen(eUI::Item));
    // Closing puts the list back to clamped, so the elastic movement is there only while the popup
    // is open.
    EXPECT_EQ(scroll->GetMovementType(), engine::ScrollRect::MovementType::Clamped);
}

TEST(ScreensPopups, DebuggerShowsTheFrameRateOnlyWhenCheatingAndSavesOnS) {
    for (bool cheat : {false, true}) {
        e2e::TempDir dir(cheat ? "screens_debug_on" : "screens_debug_off");
        GameRun run(dir.path / "data");
        run.ToMain();
        engine::Node* node = engine::Node::Create("Debugger");
        // The node is switched off while the component is added and its fields are set, so that
        // they are already in place when it becomes active.
        node->SetActive(false);
        auto& label = node->AddComponent<engine::Text>();
        auto& debugger = node->AddComponent<Debugger>();
        debugger.cancheat = cheat;
        debugger.TextFPS = &label;
        node->SetActive(true);
        run.Frames(30);
        EXPECT_EQ(label.Enabled(), cheat);
        if (cheat) {
            // The rate is shown as a whole number followed by ".00", so a fraction would fail the
            // match.
            EXPECT_TRUE(std::regex_match(label.GetText(), std::regex("[0-9]+\\.00"))) << label.GetText();
        } else {
            EXPECT_EQ(label.GetText(), "");
        }
        // With cheats the label was on and is switched off; without them it was off and the call
        // changes nothing. That is why both cases expect the same result.
        debugger.ShowFPS();  // toggles only when cheating
        EXPECT_EQ(label.Enabled(), false);

    }
}

// The game scene's overlay: S saves at once; without it, a cat added during the run is not in the slots the next start
// reads (the run ends without the quit that would save).
TEST(ScreensPopups, TheSKeySavesThePlayerData) {
    // Runs the same steps with and without the key, so the case without it shows that the saving
    // comes from the key and not from something else in the run.
    for (bool pressS : {false, true}) {
        e2e::TempDir dir(pressS ? "screens_save_s" : "screens_save_none");
        {
            GameRun run(dir.path / "data");
            run.ToMain();
            // The shipped scene carries the overlay, with cheats off.
            ASSERT_TRUE(Debugger::HasInstance());
            EXPECT_FALSE(Debugger::Instance().CanCheat());
            run.Frames(2);
            // The cat is added after the main screen is up, so it is not part of what the game
            // loaded or saved at its start.
            PlayerDataSystem::Instance().AddCat("Cat05", true);
            if (pressS) run.Key(engine::Key::S);
            size_t saves = 0;
            // The comparison is true or false and adds 1 or 0, so this counts the log lines that
            // record a save.
            for (const auto& l : run.Log().lines) saves += l.text == "Save()" && l.level == engine::LogLevel::Info;
            EXPECT_EQ(saves, pressS ? 1u : 0u);
        }
        // A bare engine with only the lasting services reads the folder again. The block before it
        // ended without a quit, so the cat is found only if the key saved it.
        engine::Engine next({1});
        next.Service<engine::Device>().SetDataFolder(dir.path / "data");
        app::InstallPersistentServices(next);
        PlayerDataSystem::Instance().Init();
        EXPECT_EQ(PlayerDataSystem::Instance().HasCat("Cat05"), pressS);
    }
}

// Every transform under a node, in tree order: position, rotation and scale of each.
void Pose(engine::Node& node, std::vector<float>& out) {
    const auto p = node.LocalPosition();
    const auto k = node.LocalScale();
    // Six numbers a node, in a fixed order, so two lists from the same tree can be compared as a
    // whole. A node added or removed in between changes the length and also counts as a
    // difference.
    out.insert(out.end(), {p.x, p.y, p.z, node.LocalRotation(), k.x, k.y});
    for (size_t i = 0; i < node.ChildCount(); ++i) Pose(*node.Child(i), out);
}

// The pause popup over a running play: nothing of the bath moves and game time stands still
// while it is open; each of its buttons leads where it should.
TEST(ScreensPopups, PauseFreezesARunningPlayAndEachButtonLeadsOn) {
    struct Case {
        const char* press;
        eStageState after;
        float timeScale;
    };
    // Resume and Home leave the clock running at full speed, while TryAgain goes back to the
    // tutorial, where time still stands at 0.
    for (const Case c : {Case{"Resume", eStageState::GamePlay, 1.0f}, Case{"Home", eStageState::MainUI, 1.0f},
                         Case{"TryAgain", eStageState::Tutorial, 0.0f}}) {
        e2e::TempDir dir(std::string("screens_pause_") + c.press);
        GameRun run(dir.path / "data");
        run.ToMain();
        ASSERT_TRUE(run.Click("CanvasMain/Middle/Start"));
        // Waits until the tutorial's close button really works, as a click on it before that would
        // not start the play.
        ASSERT_TRUE(run.Until(
            TutorialCloseWorks,
            600));
        ASSERT_TRUE(run.Click("UI/UIStation/PopupTutorial/Panel/Close"));
        ASSERT_TRUE(run.Until([] { return GameSystem::StageMgr().StateNow() == eStageState::GamePlay; }, 10));
        // Two and a half seconds of play, so that there is movement for the pause to stop; a bath
        // at rest would pass the comparison for nothing.
        run.Frames(150);  // the hand is at work
        ASSERT_TRUE(run.Click("CanvasMain/Play/Pause"));
        ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Pause); }, 60));
        run.Frames(2);
        EXPECT_EQ(run.E().time().TimeScale(), 0.0f);
        engine::Node& bath = GameSystem::Instance().background->GetNode();
        std::vector<float> before, after;
        Pose(bath, before);
        // Compared exactly further down, because a stopped clock adds nothing at all and leaves no
        // rounding to allow for.
        const double gameTime = run.E().time().GameTime();
        const eStageState stage = GameSystem::StageMgr().StateNow();
        // Two seconds of frames still run here: the engine goes on drawing and handling input, and
        // only game time is held.
        run.Frames(120);
        Pose(bath, after);
        EXPECT_EQ(before, after) << c.press << ": the bath moved while paused";
        EXPECT_EQ(run.E().time().GameTime(), gameTime);
        EXPECT_EQ(GameSystem::StageMgr().StateNow(), stage);
        run.Frames(30);  // the buttons have popped in
        ASSERT_TRUE(run.Click(std::string("UI/UIStation/PopupPause/Panel/") + c.press)) << c.press;
        run.Frames(3);
        EXPECT_FALSE(UIStation::IsOpen(eUI::Pause)) << c.press;
        EXPECT_EQ(GameSystem::StageMgr().StateNow(), c.after) << c.press;
        EXPECT_EQ(run.E().time().TimeScale(), c.timeScale) << c.press;
        if (c.after == eStageState::GamePlay) {
            run.Frames(60);
            std::vector<float> resumed;
            Pose(bath, resumed);
            // The opposite check to the one made while paused: without it a game that had stopped
            // for good would pass.
            EXPECT_NE(resumed, before) << "the play goes on after resuming";
            EXPECT_GT(run.E().time().GameTime(), gameTime);
        }
    }
}

}  // namespace
