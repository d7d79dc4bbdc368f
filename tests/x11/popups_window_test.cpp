// The main screen's popups in a real window, worked only with the mouse and the Escape key:
// options (the music switch), the collection (wheel, drag, a cat's detail), then the quit popup.
// The buttons' places come from the same scene laid out headless in this process; the window
// run must end with status 0 and leave the music switch's setting and the save slots behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/device/PreferenceStore.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/RasterCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/GameSystem.h"
#include "game/data/PlayerDataSystem.h"
#include "game/stage/StageManager.h"
#include "game/ui/ElementItem.h"
#include "game/ui/PopupItem.h"
#include "game/ui/UIStation.h"
#include "x11/X11Session.h"

using namespace sudsy;
using namespace x11test;

namespace {

const std::filesystem::path kContent = std::filesystem::path(SUDSY_BINARY_DIR) / "content";
constexpr float kRefW = 1080, kRefH = 1920;

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("sudsy_x11_" + std::to_string(::getpid()) + "_" + name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Lays the game out headless on `data` (1080x1920), gives it a cat, and notes where each button
// the window test presses sits, in reference pixels. Quitting saves the folder for the window run.
class Layout {
public:
    std::map<std::string, engine::Vec2> at;
    std::string error;

    Layout(const std::filesystem::path& data, const std::filesystem::path& cache) : engine_({3}) {
        engine::SetRasterCacheFolder(cache);
        auto& device = engine_.Service<engine::Device>();
        device.SetDataFolder(data);
        device.SetLocaleOverride("en");
        engine_.Service<engine::AssetStore>().SetContentRoot(kContent);
        app::InstallPersistentServices(engine_);
        auto platform = std::make_unique<engine::HeadlessPlatform>();
        headless_ = platform.get();
        engine_.SetPlatform(std::move(platform));
        app::InstallFrameServices(engine_);
        app::StartGame(engine_);
        Measure();
        app::QuitWatch quit(engine_);
        quit.Finish();
    }

private:
    bool Until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) engine_.RunFrame();
        return done();
    }
    void Frames(int n) { Until([] { return false; }, n); }
    bool Note(const std::string& name, const std::string& path) {
        auto& events = engine_.Service<engine::EventSystem>();
        engine::Node* node = events.FindByPath(path);
        engine::Vec2 p;
        if (!node || !events.NodeScreenCenter(*node, p)) {
            error = "no button " + path;
            return false;
        }
        at[name] = p;
        return true;
    }
    bool OpenWith(const std::string& path, eUI kind) {
        if (!engine_.Service<engine::EventSystem>().ClickNode(path) ||
            !Until([kind] { return UIStation::IsOpen(kind); }, 300)) {
            error = "pressing " + path + " opened nothing";
            return false;
        }
        Frames(40);
        return true;
    }
    void Measure() {
        if (!Until([] { return GameSystem::HasInstance() && GameSystem::StageMgr().StateNow() == eStageState::MainUI; }, 900)) {
            error = "no main screen";
            return;
        }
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
        engine::PlatformEvent down{engine::PlatformEvent::Type::KeyDown};
        down.key = engine::Key::Escape;
        headless_->Inject(down);
        engine_.RunFrame();
        engine::PlatformEvent up{engine::PlatformEvent::Type::KeyUp};
        up.key = engine::Key::Escape;
        headless_->Inject(up);
        if (!Until([] { return UIStation::IsOpen(eUI::Quit); }, 300)) return void(error = "Escape gave no quit popup");
        Frames(40);
        Note("quit", "UI/UIStation/PopupQuit/QuitGroup/Quit");
    }

    engine::Engine engine_;
    engine::HeadlessPlatform* headless_ = nullptr;
};

// A fingerprint of a square of the screen, so a test can see it change or come to rest.
std::string RegionHash(const std::filesystem::path& shot, int x, int y, int size) {
    const std::string geometry = std::to_string(size) + "x" + std::to_string(size) + "+" + std::to_string(x - size / 2) +
                                 "+" + std::to_string(y - size / 2);
    return Capture({FindProgram("convert"), shot.string(), "-crop", geometry, "+repage", "-format", "%#", "info:"});
}

class Window {
public:
    Window(Xvfb& x, XDo& xdo, std::string window, std::filesystem::path shots)
        : x_(x), xdo_(xdo), window_(std::move(window)), shots_(std::move(shots)) {
        const WindowGeometry g = xdo_.Geometry(window_);
        // The game keeps its portrait frame, letterboxed in whatever window it gets.
        scale_ = std::min(g.width / kRefW, g.height / kRefH);
        left_ = g.x + (g.width - kRefW * scale_) / 2;
        top_ = g.y + (g.height - kRefH * scale_) / 2;
    }
    int X(float ref) const { return static_cast<int>(left_ + ref * scale_); }
    int Y(float ref) const { return static_cast<int>(top_ + ref * scale_); }
    void Click(engine::Vec2 ref) { xdo_.ClickAt(X(ref.x), Y(ref.y)); }
    void Wheel(engine::Vec2 ref, int notches, bool down) {
        std::vector<std::string> args = {"mousemove", std::to_string(X(ref.x)), std::to_string(Y(ref.y))};
        for (int i = 0; i < notches; ++i) args.insert(args.end(), {"click", down ? "5" : "4"});
        xdo_.Run(args);
    }
    // Press, move in steps of `step` reference pixels downwards, release.
    void DragDown(engine::Vec2 ref, float step, int steps) {
        std::vector<std::string> args = {"mousemove", std::to_string(X(ref.x)), std::to_string(Y(ref.y)), "mousedown", "1"};
        for (int i = 1; i <= steps; ++i)
            args.insert(args.end(), {"mousemove", std::to_string(X(ref.x)), std::to_string(Y(ref.y + step * i)), "sleep", "0.03"});
        args.insert(args.end(), {"mouseup", "1"});
        xdo_.Run(args);
    }
    void Key(const std::string& key) { xdo_.Key(window_, key); }
    bool WaitGreen(engine::Vec2 ref, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        const auto shot = shots_ / "look.png";
        do {
            if (!ScreenshotRoot(x_.Env(), shot)) continue;
            const std::string p = "p{" + std::to_string(X(ref.x)) + "," + std::to_string(Y(ref.y)) + "}";
            int r = -1, g = -1, b = -1;
            std::sscanf(Capture({FindProgram("convert"), shot.string(), "-format",
                                 "%[fx:int(255*" + p + ".r)] %[fx:int(255*" + p + ".g)] %[fx:int(255*" + p + ".b)]", "info:"})
                            .c_str(),
                        "%d %d %d", &r, &g, &b);
            if (g > r + 40 && g > b + 15) return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    std::string Hash(engine::Vec2 ref, float refSize) {
        const auto shot = shots_ / "look.png";
        if (!ScreenshotRoot(x_.Env(), shot)) return {};
        return RegionHash(shot, X(ref.x), Y(ref.y), std::max(8, static_cast<int>(refSize * scale_)));
    }
    // Waits until the square around `ref` differs from `before`; false after `limit`.
    bool WaitChange(engine::Vec2 ref, float refSize, const std::string& before, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            if (const std::string h = Hash(ref, refSize); !h.empty() && h != before) return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    // Waits until the square looks the same in three looks in a row (an opening or a scroll is
    // over) and gives its fingerprint; empty after `limit`.
    std::string WaitStill(engine::Vec2 ref, float refSize, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string last;
        int same = 0;
        do {
            const std::string h = Hash(ref, refSize);
            same = (!h.empty() && h == last) ? same + 1 : 0;
            last = h;
            if (same >= 2) return h;
        } while (std::chrono::steady_clock::now() < end);
        return {};
    }

private:
    Xvfb& x_;
    XDo& xdo_;
    std::string window_;
    std::filesystem::path shots_;
    float scale_ = 1, left_ = 0, top_ = 0;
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

    Xvfb x(1200, 2048);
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
    Window w(x, xdo, id, dir.path);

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
    engine::Engine next({1});
    next.Service<engine::Device>().SetDataFolder(data);
    app::InstallPersistentServices(next);
    engine::PreferenceStore* prefs = next.TryService<engine::PreferenceStore>();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("IsMuteBGM", -1), 1);
    for (const char* slot : {"GameSave1", "GameSave2"}) {
        EXPECT_TRUE(prefs->HasKey(slot)) << slot;
        EXPECT_NE(prefs->GetString(slot).find("Cat01"), std::string::npos) << slot;
    }
}

}  // namespace
