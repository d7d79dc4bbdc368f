// A whole first session in a real window, with only what a person has: mouse clicks where the
// buttons are on the screen and the Escape key. Boot to the main screen, start a play, close the
// tutorial, let the hand's strikes land until the soap runs out, decline the revive, see the
// result with the earned cat, go home, find that cat in the collection, switch the sound off in
// the options, open the quit popup with Escape and stay, then close the window the way the
// window manager's close button does. Each screen is checked in a screenshot
// by what must be where (colours sampled in the places the layout gives), and the folder the
// window left is then read back: one play counted, the cat held, the sound off. (The quit
// popup's own button is worked in the popups window test.)
#include "game/data/PlayerDataSystem.h"
#include "game/ui/ElementItem.h"
#include "game/ui/PopupItem.h"
#include "x11/GameScreens.h"

using namespace sudsy;
using namespace x11test;

namespace {

// The colours the screens are recognised by, as ImageMagick fx tests of a pixel's r, g, b (0 to 1).
const std::string kGreen = "g-r>0.16 && g-b>0.06";              // the confirming buttons' pill
const std::string kTeal = "b-r>0.16 && g-r>0.08 && b<0.79";     // the play screen's score backing
const std::string kCream = "r>0.9 && g>0.85 && b>0.75 && r>=b";  // the popups' panels
const std::string kWhite = "r>0.95 && g>0.95 && b>0.95";         // the first cat's fur, the ad's close
const std::string kPink = "r>0.85 && g<0.65 && b>0.45 && b<0.8";  // the closing and quitting buttons' pill

// Walks a fresh game headless through the same session the window will have, on a folder of its
// own, and notes where every place the window test clicks or looks at sits.
class Layout : public HeadlessGame {
public:
    Layout(const std::filesystem::path& data, const std::filesystem::path& cache) : HeadlessGame(data, cache) {
        Measure();
    }

private:
    void Measure() {
        if (!MainScreen()) return;
        Frames(30);
        if (!Note("start", "CanvasMain/Middle/Start") || !Note("option", "CanvasMain/Bottom/Option") ||
            !Note("collection", "CanvasMain/Bottom/Item"))
            return;

        if (!OpenWith("CanvasMain/Bottom/Option", eUI::Option)) return;
        if (!Note("sound", "UI/UIStation/PopupOption/Panel/Sound/Switch") ||
            !Note("optionClose", "UI/UIStation/PopupOption/Panel/Close") || !Click("UI/UIStation/PopupOption/Panel/Close"))
            return;
        Frames(60);

        if (!OpenWith("CanvasMain/Bottom/Item", eUI::Item)) return;
        auto* item = dynamic_cast<PopupItem*>(UIStation::Registered(eUI::Item));
        if (!item || !Until([item] { return item->ListBuilt(); }, 300) || item->ResultList.size() < 2 ||
            item->ResultList[0]->ItemID != "Cat01" || item->ResultList[1]->ItemID != "Cat02") {
            error = "the collection's list is not as expected";
            return;
        }
        Frames(10);
        if (!Note("cat1", item->ResultList[0]->openDetail->GetNode()) ||
            !Note("cat2", item->ResultList[1]->openDetail->GetNode()) ||
            !Note("collectionClose", "UI/UIStation/PopupItem/Panel/Close") || !Click("UI/UIStation/PopupItem/Panel/Close"))
            return;
        Frames(60);

        if (!StartAPlay() || !LoseThePlay()) return;
        // Going home brings the ad between plays once its cooldown is over (the window run may
        // be slower to get there, so the result is kept up here long enough for the ad to come).
        Frames(60 * 15);
        if (!Click("UI/UIStation/PopupReward/Panel/Buttons/Close") || !Stage(eStageState::MainUI, 600)) return;
        auto& events = engine_.Service<engine::EventSystem>();
        if (!Until([&events] { return events.FindByPath("AdNetwork/Interstitial/Close") != nullptr; }, 60 * 20))
            return void(error = "no ad between plays, or it never offered its close button");
        Frames(10);
        if (!Note("adClose", "AdNetwork/Interstitial/Close") || !Click("AdNetwork/Interstitial/Close")) return;
        Frames(60);
        Escape();
        if (!Until([] { return UIStation::IsOpen(eUI::Quit); }, 300)) return void(error = "Escape gave no quit popup");
        Frames(40);
        if (!Note("quit", "UI/UIStation/PopupQuit/QuitGroup/Quit") || !Note("stay", "UI/UIStation/PopupQuit/QuitGroup/Stay") ||
            !Click("UI/UIStation/PopupQuit/QuitGroup/Stay"))
            return;
        if (!Until([] { return !UIStation::IsOpen(eUI::Quit); }, 300)) error = "the stay button left the quit popup open";
    }
};

// The box of a noted place, shrunk to its middle `part` (clear of rounded corners and outlines).
engine::Vec2 Inner(const std::map<std::string, engine::Vec2>& size, const std::string& name, float part = 0.7f) {
    const auto it = size.find(name);
    return it == size.end() ? engine::Vec2{40, 40} : engine::Vec2{it->second.x * part, it->second.y * part};
}

TEST(PlaythroughWindow, BootPlayToTheResultCollectionOptionsAndCloseTheWindowWithTheMouseAndEscape) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (!kHaveXlib) GTEST_SKIP() << "built without Xlib, which sends the window manager's close";
    if (FindProgram("convert").empty() || FindProgram("import").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir("playthrough");
    const auto data = dir.path / "data";
    const auto cache = dir.path / "cache";
    std::map<std::string, engine::Vec2> at, size;
    {
        Layout layout(dir.path / "layout", cache);
        ASSERT_TRUE(layout.error.empty()) << layout.error;
        at = layout.at;
        size = layout.size;
    }
    const auto box = [&](const std::string& name, float part = 0.7f) { return Inner(size, name, part); };

    // A small screen, so every look at it is quick; the window fits it, the game keeps its shape.
    Xvfb x(720, 1280);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    XDo xdo(x.Env());
    ASSERT_TRUE(xdo.Available()) << "xdotool is missing";
    Child game = Child::Spawn({SUDSY_EXECUTABLE, "--lang", "en", "--seed", "3", "--data-dir", data.string(), "--log",
                               (dir.path / "log.txt").string()},
                              {x.Env(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11", "XDG_CACHE_HOME=" + cache.string()},
                              -1, (dir.path / "stderr.txt").string());
    ASSERT_TRUE(game.Started());
    const std::string id = xdo.FindWindow("Sudsy", 30000ms);
    ASSERT_FALSE(id.empty()) << "no window named Sudsy appeared";
    WindowView w(x, xdo, id, dir.path);
    // What a screen must show: the share of a noted place's box whose pixels pass a colour test
    // is above `share`, or with `below` under it. `part` shrinks the box to its middle.
    struct Look {
        std::string place, test;
        double share;
        bool below = false;
        float part = 0.7f;
    };
    // Looks at the screen until every one of `looks` holds in the same screenshot (kept as
    // `step`.png beside the game's log); says what it last saw when they never did. After each
    // look that fails, `act` may do something about what that screenshot shows.
    using Act = std::function<void(const std::filesystem::path&)>;
    const auto waitScreen = [&](const std::string& step, const std::vector<Look>& looks, std::chrono::milliseconds limit,
                                const Act& act = {}) {
        std::string seen;
        for (const auto end = std::chrono::steady_clock::now() + limit;;) {
            const auto shot = w.Shot(step);
            bool all = !shot.empty();
            seen.clear();
            for (const Look& l : looks) {
                const double share = w.Share(shot, at[l.place], box(l.place, l.part), l.test);
                all = all && share >= 0 && (l.below ? share < l.share : share > l.share);
                seen += " " + l.place + "=" + std::to_string(share);
            }
            if (all) return testing::AssertionSuccess();
            if (std::chrono::steady_clock::now() >= end) break;
            if (act && !shot.empty()) act(shot);
        }
        return testing::AssertionFailure() << step << ": not as expected; the shares seen:" << seen;
    };

    // Boot: the main screen's start button.
    ASSERT_TRUE(waitScreen("main", {{"start", kGreen, 0.4}}, 40000ms));
    w.Click(at["start"]);
    ASSERT_TRUE(waitScreen("tutorial", {{"tutorialClose", kGreen, 0.4}}, 15000ms));
    w.Click(at["tutorialClose"]);

    // The play: the score's backing at the top, the start button gone. (A tutorial still there
    // was pressed before its button worked: pressed again.) Then no press at all, so the
    // hand's strikes land until the soap runs out and the revive is offered.
    ASSERT_TRUE(waitScreen("play", {{"backing", kTeal, 0.4}, {"start", kGreen, 0.05, true}}, 15000ms,
                           [&](const std::filesystem::path& shot) {
                               if (w.Share(shot, at["tutorialClose"], box("tutorialClose"), kGreen) > 0.4)
                                   w.Click(at["tutorialClose"]);
                           }));
    ASSERT_TRUE(waitScreen("revive", {{"revive", kGreen, 0.4}}, 90000ms));
    // A click that came while a popup was still opening is given again, but only once the
    // popup has had time to answer the first (a second click would land on what comes next).
    auto clicked = std::chrono::steady_clock::now();
    const auto again = [&](const std::filesystem::path& shot, const std::string& still, const std::string& button) {
        if (std::chrono::steady_clock::now() - clicked < 2500ms) return;
        if (w.Share(shot, at[still], box(still), kGreen) <= 0.4) return;
        w.Click(at[button]);
        clicked = std::chrono::steady_clock::now();
    };
    w.Click(at["reviveNo"]);
    clicked = std::chrono::steady_clock::now();

    // The result: its panel, its play-again button and the earned cat on it.
    ASSERT_TRUE(waitScreen("result", {{"playAgain", kGreen, 0.4}, {"result", kCream, 0.3, false, 0.9f},
                                      {"resultCat", kWhite, 0.3}}, 15000ms,
                           [&](const std::filesystem::path& shot) { again(shot, "revive", "reviveNo"); }));
    w.Click(at["home"]);
    clicked = std::chrono::steady_clock::now();
    // Home, after the ad between plays when it comes: closed with its button once its
    // countdown has run out.
    ASSERT_TRUE(waitScreen("home", {{"start", kGreen, 0.4}}, 40000ms, [&](const std::filesystem::path& shot) {
        if (w.Share(shot, at["adClose"], box("adClose", 0.9f), kWhite) > 0.1) w.Click(at["adClose"]);
        again(shot, "playAgain", "home");
    })) << "the home button did not lead home";

    // The collection: the first cat's tile shows the cat (white fur), the next one's the grey
    // shape of a cat not yet earned.
    w.Click(at["collection"]);
    ASSERT_TRUE(waitScreen("collection", {{"cat1", kWhite, 0.2, false, 0.6f}, {"cat2", kWhite, 0.12, true, 0.6f}}, 15000ms))
        << "the earned cat is not in the collection, or one not earned is";
    ASSERT_FALSE(w.WaitStill(at["collectionClose"], 60, 10000ms).empty()) << "the collection never came to rest";
    w.Click(at["collectionClose"]);
    ASSERT_TRUE(waitScreen("home", {{"start", kGreen, 0.4}}, 15000ms))
        << "the collection did not close";

    // The options: the sound switch is on (green), a click turns it off; the close button
    // leaves the main screen.
    w.Click(at["option"]);
    ASSERT_TRUE(waitScreen("options", {{"optionClose", kPink, 0.4}, {"sound", kGreen, 0.3}}, 15000ms));
    ASSERT_FALSE(w.WaitStill(at["sound"], 60, 10000ms).empty()) << "the options never came to rest";
    w.Click(at["sound"]);
    ASSERT_TRUE(waitScreen("soundOff", {{"optionClose", kPink, 0.4}, {"sound", kGreen, 0.05, true}}, 10000ms))
        << "the sound switch did not turn off";
    w.Click(at["optionClose"]);
    ASSERT_TRUE(waitScreen("home", {{"start", kGreen, 0.4}, {"optionClose", kPink, 0.1, true}, {"quit", kPink, 0.3, true}},
                           15000ms))
        << "the options did not close";

    // Escape brings the quit popup; its stay button puts it away.
    w.Key("Escape");
    ASSERT_TRUE(waitScreen("quit", {{"quit", kPink, 0.4}}, 10000ms)) << "Escape gave no quit popup";
    ASSERT_FALSE(w.WaitStill(at["quit"], 60, 10000ms).empty()) << "the quit popup never came to rest";
    w.Click(at["stay"]);
    ASSERT_TRUE(waitScreen("home", {{"start", kGreen, 0.4}, {"quit", kPink, 0.3, true}}, 10000ms))
        << "the stay button did not put the quit popup away";

    // The window's close button: the game saves and ends cleanly.
    ASSERT_TRUE(AskWindowToClose(x.Display(), id)) << "the window does not take the window manager's close";
    const auto status = game.Wait(15000ms);
    ASSERT_TRUE(status.has_value()) << "still running after its window was closed";
    EXPECT_EQ(*status, 0);

    // What the window left: the stored slots hold the cat and the sound's setting, and a
    // headless start on the folder counts the play.
    {
        const LeftInFolder left(data);
        ASSERT_TRUE(left.Prefs());
        EXPECT_EQ(left.Prefs()->GetInt("IsMuteSound", -1), 1);
        EXPECT_EQ(left.Prefs()->GetInt("IsMuteBGM", 0), 0) << "the music was not touched";
        EXPECT_TRUE(left.SlotsHold("Cat01"));
    }
    const std::string summary = Capture({SUDSY_EXECUTABLE, "--headless", "--frames", "60", "--data-dir", data.string()},
                                        {"XDG_CACHE_HOME=" + cache.string()});
    EXPECT_NE(summary.find("\"plays\":1"), std::string::npos) << summary;
}

}  // namespace
