// The window's own surface under a real X server: after frames drawn in part, a resize and an
// expose, the X screen shows exactly what the window's surface holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/Demo.h"
#include "app/FrameServices.h"
#include "engine/core/Engine.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "support/RenderFixture.h"
#include "x11/X11Session.h"

namespace {

using namespace x11test;

// Pixels of the window's area on the X screen that differ from its surface (-1: no picture).
int DifferFromTheScreen(const std::string& displayEnv, const std::filesystem::path& file, SDL_Window* window) {
    if (!ScreenshotRoot(displayEnv, file)) return -1;
    const rendertest::Frame screen = rendertest::LoadPng(file);
    SDL_Surface* held = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(window), SDL_PIXELFORMAT_RGBA32, 0);
    if (!held) return -1;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    int differ = 0;
    for (int y = 0; y < held->h; ++y)
        for (int x = 0; x < held->w; ++x) {
            const auto* p = static_cast<const uint8_t*>(held->pixels) + y * held->pitch + x * 4;
            differ += screen.At(wx + x, wy + y) != rendertest::Pixel(p[0], p[1], p[2]);
        }
    SDL_FreeSurface(held);
    return differ;
}

TEST(WindowSurface, TheXScreenShowsTheSurfaceThroughChangesAResizeAndAnExpose) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x(700, 1000);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", x.Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("SDL_RENDER_DRIVER");
    TempDir dir("surface");
    {
        engine::Engine engine;
        std::string error;
        auto platform = engine::SdlPlatform::Create({{540, 960}, "Sudsy", false, 0, engine::WindowPathChoice::Surface},
                                                    error, {engine::WindowGeometry{20, 10, 450, 800}, {}});
        ASSERT_TRUE(platform) << error;
        ASSERT_EQ(platform->Path(), engine::WindowPath::Surface);
        SDL_Window* window = platform->Window();
        engine.SetPlatform(std::move(platform));
        sudsy::app::InstallFrameServices(engine);
        sudsy::app::BuildDemo(engine, std::filesystem::path(SUDSY_SOURCE_DIR) / "content");
        auto& renderer = engine.Service<engine::Renderer>();
        auto& events = engine.Service<engine::EventSystem>();
        int shots = 0;
        auto differ = [&] { return DifferFromTheScreen(x.Env(), dir.path / ("screen" + std::to_string(shots++) + ".png"), window); };
        // Runs frames until `done` holds (at most 5 s); false if it never did.
        auto runUntil = [&](const std::function<bool()>& done) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            do engine.RunFrame();
            while (!done() && std::chrono::steady_clock::now() < end);
            return done();
        };

        engine.RunFrames(2);
        EXPECT_EQ(differ(), 0) << "the first frames";
        // The button clicked and the cat clicked: the frames after are drawn in part.
        events.ClickNode("Canvas/Button");
        engine.RunFrames(20);
        events.ClickNode("World/CatRig/Cat");
        ASSERT_TRUE(runUntil([&] { return !renderer.Stats().whole && renderer.Stats().presentedBoxes > 0; }));
        EXPECT_EQ(differ(), 0) << "after frames drawn in part";

        // Another window over part of ours, painted and gone: the X server asks for the part
        // uncovered, which only a hand-over of the whole surface restores.
        SDL_Window* cover = SDL_CreateWindow("cover", 60, 100, 200, 300, SDL_WINDOW_SHOWN);
        ASSERT_TRUE(cover) << SDL_GetError();
        SDL_Surface* coverSurface = SDL_GetWindowSurface(cover);
        ASSERT_TRUE(coverSurface) << SDL_GetError();
        SDL_FillRect(coverSurface, nullptr, SDL_MapRGB(coverSurface->format, 255, 0, 255));
        SDL_UpdateWindowSurface(cover);
        SDL_DestroyWindow(cover);
        SDL_PumpEvents();
        EXPECT_GT(differ(), 0) << "the cover left nothing to restore";
        // Drawn in part (nothing much changed) yet handed over whole: the expose's doing.
        ASSERT_TRUE(runUntil([&] { return renderer.Stats().presentedWhole && !renderer.Stats().whole; }))
            << "no expose was handled";
        EXPECT_EQ(differ(), 0) << "after an expose";

        // A new size: a new surface, drawn whole and handed over whole, letterboxed.
        SDL_SetWindowSize(window, 500, 700);
        ASSERT_TRUE(runUntil([&] {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            return w == 500 && h == 700 && renderer.Stats().whole && renderer.Stats().presentedWhole;
        })) << "the resize was not drawn whole";
        EXPECT_EQ(SDL_GetWindowSurface(window)->w, 500);
        EXPECT_EQ(differ(), 0) << "after a resize";
        events.ClickNode("Canvas/Button");
        ASSERT_TRUE(runUntil([&] { return !renderer.Stats().whole && renderer.Stats().presentedBoxes > 0; }));
        EXPECT_EQ(differ(), 0) << "drawn in part after the resize";
        EXPECT_EQ(engine.log().ErrorCount(), 0);
    }
    ::unsetenv("DISPLAY");
}

}  // namespace
