// The real executable opens its portrait window on a real X server and runs until it is asked
// to quit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "x11/X11Session.h"

namespace {

using namespace x11test;

TEST(RealWindow, OpensPortraitFittedToTheScreenAndEndsWhenAskedToQuit) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x(1280, 1024);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    XDo xdo(x.Env());
    ASSERT_TRUE(xdo.Available()) << "xdotool is missing";
    TempDir dir("window");

    // No run length: the window stays until the test has looked at it, however slow the machine.
    Child game = Child::Spawn({SUDSY_EXECUTABLE, "--data-dir", (dir.path / "data").string()},
                              {x.Env(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                               "XDG_CACHE_HOME=" + (dir.path / "cache").string()},
                              -1,
                              (dir.path / "stderr.txt").string());
    ASSERT_TRUE(game.Started());
    const std::string window = xdo.FindWindow("Sudsy", 10000ms);
    ASSERT_FALSE(window.empty()) << "no window named Sudsy appeared";
    const WindowGeometry g = xdo.Geometry(window);
    EXPECT_GT(g.height, g.width);
    EXPECT_LE(g.height, 1024);
    EXPECT_NEAR(static_cast<double>(g.width) / g.height, 1080.0 / 1920.0, 0.01);
    EXPECT_TRUE(ScreenshotRoot(x.Env(), dir.path / "screen.png"));
    EXPECT_TRUE(game.Running()) << "the window closed on its own";
    ::kill(game.Pid(), SIGTERM);  // what the desktop sends on log-out: a normal quit
    EXPECT_EQ(game.Wait(15000ms), 0);
}

}  // namespace
