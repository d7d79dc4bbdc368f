// The game's window as a desktop shows it: its name and icon, a portrait size that fits the
// display, the place and size it was left at when it starts again, F11 in and out of full
// screen (in process: a bare X server has no window manager to carry a full-screen request out),
// and a hidden window's game saving.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>

#include <SDL.h>

#include "app/FrameServices.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/device/PreferenceStore.h"
#include "engine/platform/SdlPlatform.h"
#include "x11/X11Session.h"

namespace {

using namespace x11test;

bool WaitForGeometry(XDo& xdo, const std::string& window, const std::function<bool(WindowGeometry)>& test,
                     std::chrono::milliseconds limit, WindowGeometry& last) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        last = xdo.Geometry(window);
        if (test(last)) return true;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// The sum of a pixel's red, green and blue (0 to 765) in a PNG, through ImageMagick.
int Brightness(const std::filesystem::path& file, int x, int y) {
    const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    const std::string out = Capture({FindProgram("convert"), file.string(), "-format",
                                     "%[fx:int(255*" + at + ".r)+int(255*" + at + ".g)+int(255*" + at + ".b)]", "info:"});
    return out.empty() ? -1 : std::atoi(out.c_str());
}

std::string Describe(const WindowGeometry& g) {
    return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" + std::to_string(g.height);
}

TEST(DesktopWindow, NamedWithItsIconFittedAndRemembered) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x(1920, 1080);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    XDo xdo(x.Env());
    ASSERT_TRUE(xdo.Available()) << "xdotool is missing";
    TempDir dir("desktop");
    const auto data = dir.path / "data";
    const std::vector<std::string> args{SUDSY_EXECUTABLE, "--lang", "en", "--data-dir", data.string()};
    const std::vector<std::string> env{x.Env(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"};

    WindowGeometry g;
    {
        Child game = Child::Spawn(args, env, -1, (dir.path / "stderr1.txt").string());
        const std::string window = xdo.FindWindow("Sudsy", 30000ms);
        ASSERT_FALSE(window.empty()) << "no window named Sudsy appeared";
        g = xdo.Geometry(window);
        EXPECT_LT(g.width, g.height) << "not portrait: " << Describe(g);
        EXPECT_LE(g.height, 1080) << "taller than the display: " << Describe(g);
        EXPECT_GT(g.height, 900) << "much smaller than the display allows: " << Describe(g);

        const std::string xprop = FindProgram("xprop");
        if (!xprop.empty()) {
            const std::string name = Capture({xprop, "-id", window, "_NET_WM_NAME"}, {x.Env()});
            EXPECT_NE(name.find("= \"Sudsy\""), std::string::npos) << name;
            const std::string icon = Capture({xprop, "-id", window, "_NET_WM_ICON"}, {x.Env()});
            EXPECT_NE(icon.find("Icon (128 x 128)"), std::string::npos) << "no 128 px icon: " << icon.substr(0, 200);
            // The .desktop file's StartupWMClass: how a desktop ties the window to its menu entry.
            const std::string wmClass = Capture({xprop, "-id", window, "WM_CLASS"}, {x.Env()});
            EXPECT_NE(wmClass.find("\"sudsy\""), std::string::npos) << wmClass;
        }

        xdo.Run({"windowsize", window, "500", "800"});
        xdo.Run({"windowmove", window, "300", "100"});
        ASSERT_TRUE(WaitForGeometry(xdo, window, [](WindowGeometry w) {
            return w.x == 300 && w.y == 100 && w.width == 500 && w.height == 800;
        }, 5000ms, g)) << "the window did not take the new place: " << Describe(g);
        // Wider than the game's shape: the screen keeps its shape, with black bars at the sides
        // (25 px each at 500x800).
        if (!FindProgram("convert").empty() && !FindProgram("import").empty()) {
            const auto shot = dir.path / "resized.png";
            bool bars = false;
            for (const auto end = std::chrono::steady_clock::now() + 10s; !bars && std::chrono::steady_clock::now() < end;) {
                ASSERT_TRUE(ScreenshotRoot(x.Env(), shot));
                bars = Brightness(shot, 305, 500) == 0 && Brightness(shot, 790, 500) == 0 &&
                       Brightness(shot, 330, 500) > 0 && Brightness(shot, 550, 500) > 0;
            }
            EXPECT_TRUE(bars) << "no letterbox at 500x800";
        }
        ::kill(game.Pid(), SIGTERM);
        const auto status = game.Wait(15000ms);
        ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
        EXPECT_EQ(*status, 0);
    }

    Child game = Child::Spawn(args, env, -1, (dir.path / "stderr2.txt").string());
    const std::string window = xdo.FindWindow("Sudsy", 30000ms);
    ASSERT_FALSE(window.empty()) << "no window on the second start";
    EXPECT_TRUE(WaitForGeometry(xdo, window, [](WindowGeometry w) {
        return w.x == 300 && w.y == 100 && w.width == 500 && w.height == 800;
    }, 3000ms, g)) << "the second start did not open where the first was left: " << Describe(g);

    ::kill(game.Pid(), SIGTERM);
    EXPECT_EQ(game.Wait(15000ms).value_or(-1), 0);
}

TEST(DesktopWindow, F11GoesFullScreenAndBackWithoutTheGameSeeingIt) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x(1920, 1080);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", x.Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    auto platform = engine::SdlPlatform::Create({{1080, 1920}, "Sudsy", false, 0}, error,
                                                {engine::WindowGeometry{200, 40, 450, 800}, {}});
    ASSERT_TRUE(platform) << error;
    EXPECT_EQ(platform->NormalGeometry(), (engine::WindowGeometry{200, 40, 450, 800}));

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    engine::PlatformEvent out;
    EXPECT_FALSE(platform->Translate(f11, out)) << "F11 is the window's, not the game's";
    EXPECT_TRUE(platform->FullScreen());
    EXPECT_TRUE(SDL_GetWindowFlags(platform->Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(platform->NormalGeometry(), (engine::WindowGeometry{200, 40, 450, 800}))
        << "full screen is not the size to remember";
    f11.key.repeat = 1;
    platform->Translate(f11, out);
    EXPECT_TRUE(platform->FullScreen()) << "a held key does not switch back";
    f11.key.repeat = 0;
    platform->Translate(f11, out);
    EXPECT_FALSE(platform->FullScreen());
    EXPECT_FALSE(SDL_GetWindowFlags(platform->Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back in the window at the size and place it had, and that is what the next start opens at
    // (not the display's size, which the window held while full screen).
    int w = 0, h = 0;
    SDL_GetWindowSize(platform->Window(), &w, &h);
    EXPECT_EQ(w, 450);
    EXPECT_EQ(h, 800);
    EXPECT_EQ(platform->NormalGeometry(), (engine::WindowGeometry{200, 40, 450, 800}))
        << "the size to remember after full screen and back";
    platform.reset();
    ::unsetenv("DISPLAY");
}

TEST(DesktopWindow, MinimisedTheGameGetsNoTimeAndTheTimeAwayIsNotCounted) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x(1920, 1080);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", x.Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    auto platform = engine::SdlPlatform::Create({{1080, 1920}, "Sudsy", false, 30}, error);
    ASSERT_TRUE(platform) << error;
    platform->AdvanceClock(60);  // the first frame starts the clock
    EXPECT_GT(platform->AdvanceClock(60), 0.02) << "a running window paces to 30 frames a second";

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    e.window.windowID = SDL_GetWindowID(platform->Window());
    engine::PlatformEvent out;
    ASSERT_TRUE(platform->Translate(e, out));
    EXPECT_EQ(out.type, engine::PlatformEvent::Type::Pause);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(platform->AdvanceClock(60), 0.0) << "minimised frame " << i;

    e.window.event = SDL_WINDOWEVENT_RESTORED;
    ASSERT_TRUE(platform->Translate(e, out));
    EXPECT_EQ(out.type, engine::PlatformEvent::Type::Resume);
    const double back = platform->AdvanceClock(60);
    EXPECT_GT(back, 0.0);
    EXPECT_LT(back, 0.09) << "the first frame back counts the time away";
    platform.reset();
    ::unsetenv("DISPLAY");
}

// The first save slot of the folder as stored now ("" when there is none), read while the game
// may still run on it.
std::string StoredSlot(const std::filesystem::path& data) {
    engine::Engine reader({1});
    reader.Service<engine::Device>().SetDataFolder(data);
    sudsy::app::InstallPersistentServices(reader);
    engine::PreferenceStore* prefs = reader.TryService<engine::PreferenceStore>();
    return prefs ? prefs->GetString("GameSave1") : std::string();
}

// Minimising is the window manager hiding the window; a bare X server has none, so the test
// unmaps the window itself, as one does. The game, still running, saves the player's record.
TEST(DesktopWindow, HiddenTheRunningGameSaves) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x(720, 1280);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    XDo xdo(x.Env());
    ASSERT_TRUE(xdo.Available()) << "xdotool is missing";
    TempDir dir("hidden");
    const auto data = dir.path / "data";
    Child game = Child::Spawn({SUDSY_EXECUTABLE, "--lang", "en", "--data-dir", data.string()},
                              {x.Env(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                               "XDG_CACHE_HOME=" + (dir.path / "cache").string()},
                              -1, (dir.path / "stderr.txt").string());
    const std::string window = xdo.FindWindow("Sudsy", 30000ms);
    ASSERT_FALSE(window.empty()) << "no window named Sudsy appeared";
    ASSERT_EQ(StoredSlot(data), "") << "a fresh folder holds no record before the game saves one";

    // Until the game has read the folder it may not write it, so a hide that comes too early
    // saves nothing: shown again and hidden again until a record is there.
    std::string slot;
    for (const auto end = std::chrono::steady_clock::now() + 40s; slot.empty() && std::chrono::steady_clock::now() < end;) {
        xdo.Run({"windowunmap", "--sync", window});
        for (const auto look = std::chrono::steady_clock::now() + 2s; slot.empty() && std::chrono::steady_clock::now() < look;) {
            slot = StoredSlot(data);
            if (slot.empty()) std::this_thread::sleep_for(100ms);
        }
        if (slot.empty()) xdo.Run({"windowmap", "--sync", window});
    }
    EXPECT_NE(slot.find("CloseAppTime"), std::string::npos) << "hiding the window saved no record: " << slot.substr(0, 200);
    EXPECT_TRUE(game.Running()) << "the game ended instead of waiting hidden";

    xdo.Run({"windowmap", "--sync", window});
    ::kill(game.Pid(), SIGTERM);
    EXPECT_EQ(game.Wait(15000ms).value_or(-1), 0);
}

}  // namespace
