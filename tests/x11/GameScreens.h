#pragma once
// What the real-window tests of the whole game share: a temporary folder of their own, the game
// laid out headless in the test's own process (so a window test knows where each button sits
// from the scenes themselves, not from numbers written into the test), and the window looked at
// through screenshots in the game's 1080x1920 reference pixels.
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
#include "engine/services/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectLayout.h"
#include "game/core/GameSystem.h"
#include "game/stage/StageManager.h"
#include "game/ui/UIStation.h"
#include "support/GameInProcess.h"
#include "x11/X11Session.h"

namespace x11test {

inline const std::filesystem::path& kContent = testsupport::kBuiltContent;
constexpr float kRefW = 1080, kRefH = 1920;

// The game started headless (1080x1920) on `data`, for a test to walk through its screens and note
// where things sit, in reference pixels: `at` holds centres, `size` the rectangles' sizes.
class HeadlessGame : public testsupport::GameInProcess {
public:
    std::map<std::string, engine::Vec2> at, size;
    std::string error;

    HeadlessGame(const std::filesystem::path& data, const std::filesystem::path& cache, uint64_t seed = 3)
        : GameInProcess({.data = data, .seed = seed, .prepare = [cache](engine::Engine& e) {
              engine::SetRasterCacheFolder(cache);
              // The test ads, as a development build of the executable has them.
              engine::AdNetworkOf(e).ConfigureFromFiles(engine::AdsMode::Test, kContent / "Settings" / "Ads.json", {});
          }}) {}

protected:
    bool MainScreen(int limit = 900) {
        using namespace sudsy;
        if (Until([] { return GameSystem::HasInstance() && GameSystem::StageMgr().StateNow() == eStageState::MainUI; },
                  limit))
            return true;
        error = "no main screen";
        return false;
    }
    bool Note(const std::string& name, engine::Node& node) {
        using namespace ::engine;
        const Vec2 screen = engine_.platform().ScreenSize();
        UiPlacement placement;
        if (!node.Rect() || !ComputePlacement(node, screen, placement)) {
            Vec2 p;
            if (!engine_.Service<EventSystem>().NodeScreenCenter(node, p)) return false;
            at[name] = p;
            return true;
        }
        Vec2 corners[4];
        placement.ScreenCorners(corners);
        Vec2 lo = corners[0], hi = corners[0];
        for (const Vec2& c : corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        at[name] = placement.ScreenCenter();
        size[name] = {hi.x - lo.x, hi.y - lo.y};
        return true;
    }
    bool Note(const std::string& name, const std::string& path) {
        engine::Node* node = engine_.Service<engine::EventSystem>().FindByPath(path);
        if (node && Note(name, *node)) return true;
        error = "no node " + path;
        return false;
    }
    // Clicks the node and waits for the popup `kind`, then lets its opening run out.
    bool OpenWith(const std::string& path, sudsy::eUI kind) {
        using namespace sudsy;
        if (!engine_.Service<engine::EventSystem>().ClickNode(path) ||
            !Until([kind] { return UIStation::IsOpen(kind); }, 300)) {
            error = "pressing " + path + " opened nothing";
            return false;
        }
        Frames(40);
        return true;
    }
    bool Fail(const std::string& why) {
        error = why;
        return false;
    }
    bool Stage(sudsy::eStageState state, int limit) {
        using namespace sudsy;
        if (Until([state] { return GameSystem::StageMgr().StateNow() == state; }, limit)) return true;
        error = "the stage never became " + std::string(EnumName(state));
        return false;
    }
    // From the main screen: the start button, the tutorial (its close button noted as
    // "tutorialClose" once it works) and into the play, the score's backing noted as "backing".
    bool StartAPlay() {
        using namespace sudsy;
        if (!Click("CanvasMain/Middle/Start") || !Until([] { return UIStation::IsOpen(eUI::Tutorial); }, 600))
            return Fail("the start button gave no tutorial");
        // Its button works once the start animation is over.
        engine::Node* close = engine_.Service<engine::EventSystem>().FindByPath("UI/UIStation/PopupTutorial/Panel/Close");
        engine::Button* button = close ? close->GetComponent<engine::Button>() : nullptr;
        if (!button || !Until([button] { return button->Interactable(); }, 600))
            return Fail("the tutorial's button never worked");
        if (!Note("tutorialClose", *close) || !Click("UI/UIStation/PopupTutorial/Panel/Close") ||
            !Stage(eStageState::GamePlay, 600))
            return false;
        Frames(30);
        return Note("backing", "CanvasPlay/Backing");
    }
    // With no press at all every strike lands: the revive offer, its buttons noted as "revive"
    // and "reviveNo", declined; then the result, noted as "result", "resultCat", "playAgain" and
    // "home".
    bool LoseThePlay() {
        using namespace sudsy;
        if (!Until([] { return UIStation::IsOpen(eUI::Revive); }, 60 * 180)) return Fail("no revive offer");
        Frames(60);
        if (!Note("revive", "UI/UIStation/PopupRevive/Panel/Revive") || !Note("reviveNo", "UI/UIStation/PopupRevive/Panel/No") ||
            !Click("UI/UIStation/PopupRevive/Panel/No"))
            return false;
        if (!Until([] { return UIStation::IsOpen(eUI::Reward); }, 600)) return Fail("no result");
        Frames(90);
        return Note("result", "UI/UIStation/PopupReward/Panel") && Note("resultCat", "UI/UIStation/PopupReward/Panel/Cat") &&
               Note("playAgain", "UI/UIStation/PopupReward/Panel/Buttons/PlayAgain") &&
               Note("home", "UI/UIStation/PopupReward/Panel/Buttons/Close");
    }
    // A click on the button at the node path; a missing one is noted in `error`.
    bool Click(const std::string& path) {
        if (GameInProcess::Click(path)) return true;
        error = "no button " + path;
        return false;
    }
    // The back key, pressed and released.
    void Escape() { Key(engine::Key::Escape); }
    // The application's quit: the game saves its folder for the window run that follows.
    void SaveAndQuit() { Quit(); }
};

// What a window run left in its data folder, opened as the next start opens it.
class LeftInFolder {
public:
    explicit LeftInFolder(const std::filesystem::path& data) : reader_({1}) {
        reader_.Service<engine::Device>().SetDataFolder(data);
        sudsy::app::InstallPersistentServices(reader_);
        prefs_ = reader_.TryService<engine::PreferenceStore>();
    }
    engine::PreferenceStore* Prefs() const { return prefs_; }
    // Both save slots are stored and hold the cat.
    testing::AssertionResult SlotsHold(const std::string& cat) const {
        if (!prefs_) return testing::AssertionFailure() << "no preference store";
        for (const char* slot : {"GameSave1", "GameSave2"}) {
            if (!prefs_->HasKey(slot)) return testing::AssertionFailure() << "no " << slot;
            if (prefs_->GetString(slot).find(cat) == std::string::npos)
                return testing::AssertionFailure() << slot << " does not hold " << cat << ": " << prefs_->GetString(slot);
        }
        return testing::AssertionSuccess();
    }

private:
    engine::Engine reader_;
    engine::PreferenceStore* prefs_ = nullptr;
};

// A fingerprint of a square of the screen, so a test can see it change or come to rest.
inline std::string RegionHash(const std::filesystem::path& shot, int x, int y, int size) {
    const std::string geometry = std::to_string(size) + "x" + std::to_string(size) + "+" + std::to_string(x - size / 2) +
                                 "+" + std::to_string(y - size / 2);
    return Capture({FindProgram("convert"), shot.string(), "-crop", geometry, "+repage", "-format", "%#", "info:"});
}

// The game's window on the X screen, addressed in reference pixels: the game keeps its portrait
// frame, letterboxed in whatever window it gets. Every look is a fresh screenshot of the screen.
class WindowView {
public:
    WindowView(Xvfb& x, XDo& xdo, std::string window, std::filesystem::path shots)
        : x_(x), xdo_(xdo), window_(std::move(window)), shots_(std::move(shots)) {
        const WindowGeometry g = xdo_.Geometry(window_);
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

    // A screenshot of the screen now, kept under `name` (the last one of a name wins).
    std::filesystem::path Shot(const std::string& name = "look") {
        const auto file = shots_ / (name + ".png");
        if (!ScreenshotRoot(x_.Env(), file)) return {};
        return file;
    }
    Rgb At(const std::filesystem::path& shot, engine::Vec2 ref) const {
        return shot.empty() ? Rgb{} : PixelAt(shot, X(ref.x), Y(ref.y));
    }
    // The share (0 to 1) of the pixels in the reference box around `ref` for which the
    // ImageMagick fx expression `test` (of r, g, b from 0 to 1) holds.
    double Share(const std::filesystem::path& shot, engine::Vec2 ref, engine::Vec2 refSize,
                 const std::string& test) const {
        if (shot.empty()) return -1;
        const int w = std::max(2, static_cast<int>(refSize.x * scale_)), h = std::max(2, static_cast<int>(refSize.y * scale_));
        const std::string geometry =
            std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(X(ref.x) - w / 2) + "+" + std::to_string(Y(ref.y) - h / 2);
        const std::string out = Capture({FindProgram("convert"), shot.string(), "-crop", geometry, "+repage",
                                         // a sample of 64x64 of its pixels: fx runs per pixel
                                         "-sample", "64x64!", "-fx",
                                         "(" + test + ")?1:0", "-format", "%[fx:mean]", "info:"});
        return out.empty() ? -1 : std::atof(out.c_str());
    }
    // Looks until the pixel at `ref` passes `test`; each look may first do `act`. False after `limit`.
    bool WaitFor(engine::Vec2 ref, const std::function<bool(Rgb)>& test, std::chrono::milliseconds limit,
                 const std::function<void()>& act = {}) {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            if (act) act();
            if (test(At(Shot(), ref))) return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    bool WaitGreen(engine::Vec2 ref, std::chrono::milliseconds limit) {
        return WaitFor(ref, [](Rgb c) { return c.Green(); }, limit);
    }
    std::string Hash(engine::Vec2 ref, float refSize) {
        const auto shot = Shot();
        if (shot.empty()) return {};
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

}  // namespace x11test
