// The main screen's popups in a real window, worked only with the mouse and the Escape key:
// options (the music switch), the collection (wheel, drag, a cat's detail), then the quit popup.
// The buttons' places come from the same scene laid out headless in this process; the window
// run must end with status 0 and leave the music switch's setting and the save slots behind.
#include "engine/ui/ScrollRect.h"
#include "game/data/PlayerDataSystem.h"
#include "game/ui/ElementItem.h"
#include "game/ui/PopupItem.h"
#include "x11/GameScreens.h"

using namespace sudsy;
using namespace x11test;

namespace {

// Lays the game out headless on `data` (1080x1920), gives it a cat, and notes where each button
// the window test presses sits, in reference pixels. Quitting saves the folder for the window run.
class Layout : public HeadlessGame {
public:
    Layout(const std::filesystem::path& data, const std::filesystem::path& cache) : HeadlessGame(data, cache) {
        Measure();
        SaveAndQuit();
    }

private:
    void Measure() {
        if (!MainScreen()) return;
        Frames(30);
        PlayerDataSystem::Instance().AddCat("Cat01", true);
        if (!Note("option", "CanvasMain/Bottom/Option") || !Note("collection", "CanvasMain/Bottom/Item")) return;
        if (!OpenWith("CanvasMain/Bottom/Option", eUI::Option)) return;
        if (!Note("music", "UI/UIStation/PopupOption/Panel/Music/Switch") ||
            !Note("optionClose", "UI/UIStation/PopupOption/Panel/Close"))
            return;
        engine_.Service<engine::EventSystem>().ClickNode("UI/UIStation/PopupOption/Panel/Close");
        Frames(60);
        if (!OpenWith("CanvasMain/Bottom/Item", eUI::Item)) return;
        auto* item = dynamic_cast<PopupItem*>(UIStation::Registered(eUI::Item));
        if (!item || !Until([item] { return item->ListBuilt(); }, 300) || item->ResultList.empty() ||
            item->ResultList[0]->ItemID != "Cat01" || !item->scrollRect.Get()) {
            error = "the collection's list is not as expected";
            return;
        }
        Frames(10);
        auto& events = engine_.Service<engine::EventSystem>();
        engine::Vec2 p;
        if (!events.NodeScreenCenter(item->ResultList[0]->openDetail->GetNode(), p)) return void(error = "no tile");
        at["cat"] = p;
        if (!events.NodeScreenCenter(item->scrollRect->GetNode(), p)) return void(error = "no scroll view");
        at["list"] = p;
        if (!Note("collectionClose", "UI/UIStation/PopupItem/Panel/Close")) return;
        events.ClickNode("UI/UIStation/PopupItem/Panel/Close");
        Frames(60);
        Escape();
        if (!Until([] { return UIStation::IsOpen(eUI::Quit); }, 300)) return void(error = "Escape gave no quit popup");
        Frames(40);
        Note("quit", "UI/UIStation/PopupQuit/QuitGroup/Quit");
    }
};

TEST(PopupsWindow, OptionsCollectionDetailAndTheQuitPopupWithTheMouseAndEscape) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (FindProgram("convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir("popups");
    const auto data = dir.path / "data";
    const auto cache = dir.path / "cache";
    std::map<std::string, engine::Vec2> at;
    {
        Layout layout(data, cache);
        ASSERT_TRUE(layout.error.empty()) << layout.error;
        at = layout.at;
    }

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
    const std::string id = xdo.FindWindow("Sudsy", 10000ms);
    ASSERT_FALSE(id.empty()) << "no window named Sudsy appeared";
    WindowView w(x, xdo, id, dir.path);

    // The main screen (its start button's green pill), then at rest where the music switch will come.
    ASSERT_TRUE(w.WaitGreen({300, 1500}, 30000ms)) << "no main screen";
    const std::string mainAtMusic = w.WaitStill(at["music"], 60, 30000ms);
    ASSERT_FALSE(mainAtMusic.empty()) << "the main screen never came to rest";
    w.Click(at["option"]);
    ASSERT_TRUE(w.WaitChange(at["music"], 60, mainAtMusic, 10000ms)) << "the options button opened nothing";
    const std::string musicOn = w.WaitStill(at["music"], 60, 10000ms);
    ASSERT_FALSE(musicOn.empty()) << "the options popup never came to rest";
    w.Click(at["music"]);
    ASSERT_TRUE(w.WaitChange(at["music"], 60, musicOn, 10000ms)) << "the music switch did not change";
    w.Click(at["optionClose"]);
    ASSERT_TRUE(w.WaitChange(at["music"], 60, musicOn, 1000ms));
    ASSERT_EQ(w.WaitStill(at["music"], 60, 10000ms), mainAtMusic) << "the options popup did not close";

    // The collection: the list moves under the wheel, and a drag downwards brings it back.
    const std::string mainAtList = w.WaitStill(at["list"], 200, 10000ms);
    w.Click(at["collection"]);
    ASSERT_TRUE(w.WaitChange(at["list"], 200, mainAtList, 10000ms)) << "the collection button opened nothing";
    const std::string listTop = w.WaitStill(at["list"], 200, 10000ms);
    ASSERT_FALSE(listTop.empty()) << "the collection never came to rest";
    w.Wheel(at["list"], 3, true);
    ASSERT_TRUE(w.WaitChange(at["list"], 200, listTop, 10000ms)) << "the wheel did not move the list";
    const std::string wheeled = w.WaitStill(at["list"], 200, 10000ms);
    ASSERT_FALSE(wheeled.empty());
    w.DragDown({at["list"].x, at["list"].y - 300}, 60, 12);
    ASSERT_TRUE(w.WaitChange(at["list"], 200, wheeled, 10000ms)) << "the drag did not move the list";
    // Dragged past its top, it springs back to where it began.
    EXPECT_EQ(w.WaitStill(at["list"], 200, 10000ms), listTop) << "the list did not come back to its top";

    // The held cat's tile opens its detail; a tap on the backdrop beside it closes it.
    const std::string tile = w.WaitStill(at["cat"], 120, 10000ms);
    w.Click(at["cat"]);
    ASSERT_TRUE(w.WaitChange(at["cat"], 120, tile, 10000ms)) << "the cat's tile opened no detail";
    const std::string detail = w.WaitStill(at["cat"], 120, 10000ms);
    ASSERT_FALSE(detail.empty()) << "the detail never came to rest";
    w.Click({50, 960});  // beside the panel, clear of the banner at the top
    ASSERT_TRUE(w.WaitChange(at["cat"], 120, detail, 10000ms)) << "the backdrop did not close the detail";
    EXPECT_EQ(w.WaitStill(at["cat"], 120, 10000ms), tile) << "the collection is not back as it was";
    const std::string collection = w.WaitStill(at["list"], 200, 10000ms);
    w.Click(at["collectionClose"]);
    ASSERT_TRUE(w.WaitChange(at["list"], 200, collection, 10000ms)) << "the collection did not close";
    EXPECT_EQ(w.WaitStill(at["list"], 200, 10000ms), mainAtList) << "the main screen is not back";

    // Escape on the main screen offers to quit; its quit button ends the game.
    const std::string beforeQuit = w.Hash(at["quit"], 60);
    w.Key("Escape");
    ASSERT_TRUE(w.WaitChange(at["quit"], 60, beforeQuit, 10000ms)) << "Escape gave no quit popup";
    ASSERT_FALSE(w.WaitStill(at["quit"], 60, 10000ms).empty());
    w.Click(at["quit"]);
    const auto status = game.Wait(15000ms);
    ASSERT_TRUE(status.has_value()) << "still running after its quit button";
    EXPECT_EQ(*status, 0);

    // What the run left: the switched-off music and both save slots, still holding the cat.
    const LeftInFolder left(data);
    ASSERT_TRUE(left.Prefs());
    EXPECT_EQ(left.Prefs()->GetInt("IsMuteBGM", -1), 1);
    EXPECT_TRUE(left.SlotsHold("Cat01"));
}

}  // namespace
