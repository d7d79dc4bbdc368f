// The game in a real window: start from the main screen, press through the tutorial, play with
// the space bar until the cat runs out of soap, decline the revive, see the result; then the
// application's quit (SIGTERM) saves and the process ends with status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>

#include "x11/X11Session.h"

namespace {

using namespace x11test;

class GameWindow {
public:
    GameWindow(Xvfb& x, XDo& xdo, const std::string& window, std::filesystem::path shots)
        : x_(x), xdo_(xdo), window_(window), g_(xdo.Geometry(window)), shots_(std::move(shots)) {}
    // A point given in the game's 1080x1920 reference pixels, on the X screen.
    int X(int ref) const { return g_.x + ref * g_.width / 1080; }
    int Y(int ref) const { return g_.y + ref * g_.height / 1920; }
    void Click(int refX, int refY) { xdo_.ClickAt(X(refX), Y(refY)); }
    std::filesystem::path Shot(const std::string& name) {
        const auto file = shots_ / (name + ".png");
        ScreenshotRoot(x_.Env(), file);
        return file;
    }
    Rgb At(const std::filesystem::path& shot, int refX, int refY) { return PixelAt(shot, X(refX), Y(refY)); }
    // Looks at the screen until the pixel at the reference point passes `test`; each look may
    // first do `act` (a key press). False after `limit`.
    bool WaitFor(int refX, int refY, const std::function<bool(Rgb)>& test, std::chrono::milliseconds limit,
                 const std::function<void()>& act = {}) {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            if (act) act();
            if (test(At(Shot("look"), refX, refY))) return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    void Key(const std::string& key) { xdo_.Key(window_, key); }

private:
    Xvfb& x_;
    XDo& xdo_;
    std::string window_;
    WindowGeometry g_;
    std::filesystem::path shots_;
};

TEST(GameWindow, StartTutorialPlayLossResultAndTheQuitSaves) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x(1200, 2048);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    XDo xdo(x.Env());
    ASSERT_TRUE(xdo.Available()) << "xdotool is missing";
    if (FindProgram("convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir("game");
    const auto data = dir.path / "data";

    Child game = Child::Spawn({SUDSY_EXECUTABLE, "--lang", "en", "--seed", "3", "--data-dir", data.string()},
                              {x.Env(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                               "XDG_CACHE_HOME=" + (dir.path / "cache").string()}, -1,
                              (dir.path / "stderr.txt").string());
    ASSERT_TRUE(game.Started());
    const std::string window = xdo.FindWindow("Sudsy", 10000ms);
    ASSERT_FALSE(window.empty()) << "no window named Sudsy appeared";
    GameWindow w(x, xdo, window, dir.path);

    // The main screen's start button, then the tutorial's close button once it works.
    // (Colours are sampled near the pills' ends, clear of their white words.)
    ASSERT_TRUE(w.WaitFor(300, 1500, [](Rgb c) { return c.Green(); }, 30000ms)) << "no start button";
    const Rgb beforePlay = w.At(w.Shot("main"), 200, 110);
    EXPECT_FALSE(beforePlay.Teal());
    w.Click(540, 1500);
    ASSERT_TRUE(w.WaitFor(350, 1380, [](Rgb c) { return c.Green(); }, 15000ms)) << "no tutorial";
    w.Click(540, 1380);

    // The play screen: the score's backing at the top, the start button gone.
    ASSERT_TRUE(w.WaitFor(200, 110, [](Rgb c) { return c.Teal(); }, 10000ms)) << "no play screen";
    const auto play = w.Shot("play");
    EXPECT_FALSE(w.At(play, 300, 1500).Green());
    std::filesystem::copy_file(play, dir.path / "play_kept.png");

    // Pressing with the space bar now and then; the hand wins in the end and the revive offer
    // comes (its watch button is green), which we decline.
    ASSERT_TRUE(w.WaitFor(765, 1270, [](Rgb c) { return c.Green(); }, 90000ms, [&] { w.Key("space"); }))
        << "no revive offer";
    w.Click(540, 1405);
    // The result: its play-again button.
    ASSERT_TRUE(w.WaitFor(380, 1420, [](Rgb c) { return c.Green(); }, 15000ms)) << "no result";
    const auto result = w.Shot("result");
    EXPECT_TRUE(w.At(result, 380, 1420).Green());

    // SIGTERM is the application's quit (as closing the window is; this xdotool cannot ask a
    // window to close without destroying it): it saves and ends cleanly.
    ::kill(game.Pid(), SIGTERM);
    const auto status = game.Wait(15000ms);
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
    EXPECT_EQ(*status, 0);
    // The next start reads the play back from the saved slots.
    const std::string summary = Capture({SUDSY_EXECUTABLE, "--headless", "--frames", "60", "--data-dir", data.string()},
                                        {"XDG_CACHE_HOME=" + (dir.path / "cache").string()});
    EXPECT_NE(summary.find("\"plays\":1"), std::string::npos) << summary;
}

}  // namespace
