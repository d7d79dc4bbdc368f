// The real `sudsy --demo` in a real X server: clicks on its button advance the counter (in the
// log and on the screen), and the back key (Escape) ends it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/Demo.h"
#include "app/FrameServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/ui/EventSystem.h"
#include "support/RenderFixture.h"
#include "x11/X11Session.h"

namespace {

using namespace x11test;

const engine::Vec2 kScreen{1080, 1920};

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WaitForLine(const std::filesystem::path& log, const std::string& line, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadAll(log).find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Where the demo's button sits on the game's screen, from the same demo built headless here.
engine::Vec2 ButtonCentre(const std::filesystem::path& content) {
    engine::Engine e;
    e.SetPlatform(std::make_unique<engine::HeadlessPlatform>(kScreen));
    sudsy::app::InstallFrameServices(e);
    const sudsy::app::DemoScene demo = sudsy::app::BuildDemo(e, content);
    e.RunFrames(1);
    engine::Vec2 centre{-1, -1};
    if (demo.button) e.Service<engine::EventSystem>().NodeScreenCenter(*demo.button, centre);
    return centre;
}

TEST(RealDemo, ClicksAdvanceTheCounterAndEscapeQuits) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    // The built content, which holds the demo's music and sounds as well as its pictures.
    const std::filesystem::path content = std::filesystem::path(SUDSY_BINARY_DIR) / "content";
    const engine::Vec2 centre = ButtonCentre(content);
    ASSERT_GT(centre.x, 0) << "the demo has no button";

    Xvfb x(1280, 1024);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    XDo xdo(x.Env());
    ASSERT_TRUE(xdo.Available()) << "xdotool is missing";
    TempDir dir("demo");
    const auto log = dir.path / "run.log";
    Child game = Child::Spawn({SUDSY_EXECUTABLE, "--demo", "--content", content.string(), "--log", log.string(),
                               "--data-dir", (dir.path / "data").string()},
                              {x.Env(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                               "XDG_CACHE_HOME=" + (dir.path / "cache").string()},
                              -1,
                              (dir.path / "stderr.txt").string());
    ASSERT_TRUE(game.Started());
    const std::string window = xdo.FindWindow("Sudsy", 10000ms);
    ASSERT_FALSE(window.empty()) << "no window named Sudsy appeared; stderr: " << ReadAll(dir.path / "stderr.txt");
    ASSERT_TRUE(WaitForLine(log, "Demo: ready", 10000ms));
    EXPECT_EQ(ReadAll(log).find("warning"), std::string::npos) << "the demo started with warnings: " << ReadAll(log);

    // The game's screen fitted into the window, then the window's place on the X screen.
    const WindowGeometry g = xdo.Geometry(window);
    const engine::ScreenPlacement place =
        engine::SdlPlatform::Fit({static_cast<float>(g.width), static_cast<float>(g.height)}, kScreen);
    const int bx = g.x + static_cast<int>(place.offset.x + centre.x * place.scale);
    const int by = g.y + static_cast<int>(place.offset.y + centre.y * place.scale);
    // The counter's label: a box inside the button around its centre.
    const int hw = static_cast<int>(kScreen.x * 0.15f * place.scale), hh = static_cast<int>(kScreen.y * 0.025f * place.scale);

    // The button's green shows once the first frames are on the screen.
    auto shot = [&](const char* name) {
        EXPECT_TRUE(ScreenshotRoot(x.Env(), dir.path / name));
        return rendertest::LoadPng(dir.path / name);
    };
    auto counterChanged = [&](const rendertest::Frame& a, const rendertest::Frame& b) {
        int changed = 0;
        for (int y = by - hh; y < by + hh; ++y)
            for (int x0 = bx - hw; x0 < bx + hw; ++x0) changed += a.At(x0, y) != b.At(x0, y);
        return changed;
    };
    rendertest::Frame before;
    for (int tries = 0; tries < 50; ++tries) {
        before = shot("before.png");
        if (before.Count(bx - hw, by - hh, bx + hw, by + hh, {0x6C, 0xCB, 0x8B}, 16) > hw * hh) break;
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_EQ(before.width, 1280);
    ASSERT_GT(before.Count(bx - hw, by - hh, bx + hw, by + hh, {0x6C, 0xCB, 0x8B}, 16), hw * hh)
        << "the demo's button never showed where it was expected";

    for (int i = 0; i < 3; ++i) {
        xdo.ClickAt(bx, by);
        std::this_thread::sleep_for(150ms);
    }
    EXPECT_TRUE(WaitForLine(log, "Demo: clicks = 3", 10000ms)) << ReadAll(log);
    EXPECT_EQ(ReadAll(log).find("Demo: clicks = 4"), std::string::npos) << "a click was delivered twice";
    // The label shows the new count within a few frames.
    rendertest::Frame after;
    for (int tries = 0; tries < 25; ++tries) {
        after = shot("after.png");
        if (counterChanged(before, after) > 20) break;
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_GT(counterChanged(before, after), 20) << "the counter on the screen did not change";
    // The first language line, well away from the button, stays as it was. A redraw may round a
    // level or two apart from the first frame (that frame scales the text the slow way; later ones
    // from a kept scaled copy), so only a visible change counts.
    const int ly = g.y + static_cast<int>(place.offset.y + 124 * (kScreen.y / 1920) * place.scale);
    int outside = 0;
    for (int x0 = bx - hw; x0 < bx + hw; ++x0) {
        const rendertest::Pixel p = before.At(x0, ly), q = after.At(x0, ly);
        outside += std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8;
    }
    EXPECT_EQ(outside, 0);

    xdo.Key(window, "Escape");
    EXPECT_EQ(game.Wait(10000ms), 0) << "Escape did not end the demo";
    EXPECT_NE(ReadAll(log).find("Demo: back"), std::string::npos);
}

}  // namespace
