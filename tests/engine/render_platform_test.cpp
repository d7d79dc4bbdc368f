// The SDL window backend: screen mapping and event translation, on SDL's off-screen video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/RenderFixture.h"

namespace {

using engine::PlatformEvent;
using engine::SdlPlatform;
using engine::Vec2;

// The game's screen is scaled to fit the output and centred, and points are mapped back through
// that. In the sideways case the scale is min(1000/1080, 960/1920) = 0.5, so the picture is 540
// wide with a bar of (1000 - 540) / 2 = 230 on each side, and x = 500 becomes (500 - 230) / 0.5 =
// 540.
TEST(SdlPlatformMapping, WindowPointsReachTheGameInScreenPixels) {
    struct Case {
        const char* what;
        // Points are the window's units for input and outputPixels is what is drawn into. They
        // differ on high-DPI displays: there 135 points are 270 pixels, which at scale 0.5 give
        // 540.
        Vec2 point, windowPoints, outputPixels, screen, expected;
    };
    const Case cases[] = {
        {"same size", {540, 960}, {1080, 1920}, {1080, 1920}, {1080, 1920}, {540, 960}},
        {"half-size window", {270, 480}, {540, 960}, {540, 960}, {1080, 1920}, {540, 960}},
        {"high-DPI: twice the pixels of points", {135, 240}, {270, 480}, {540, 960}, {1080, 1920}, {540, 960}},
        {"letterboxed sideways: bars left and right", {500, 0}, {1000, 960}, {1000, 960}, {1080, 1920}, {540, 0}},
        {"letterboxed: top bar", {270, 160}, {540, 1280}, {540, 1280}, {1080, 1920}, {540, 0}},
        {"other screen the game sees", {100, 200}, {400, 800}, {400, 800}, {720, 1440}, {180, 360}},
    };
    for (const Case& c : cases) {
        const Vec2 got = SdlPlatform::WindowToScreen(c.point, c.windowPoints, c.outputPixels, c.screen);
        EXPECT_NEAR(got.x, c.expected.x, 0.01) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 0.01) << c.what;
    }
}

TEST(SdlPlatformMapping, WindowFitsTheDisplayInPortrait) {
    // Height is the limit on a landscape display: at the full 1080 high, the 1080 by 1920 shape is
    // about 607 wide.
    const Vec2 w = SdlPlatform::FitWindow({1080, 1920}, {1920, 1080});
    EXPECT_LE(w.y, 1080);
    EXPECT_NEAR(w.x / w.y, 1080.0 / 1920.0, 0.01);
    const Vec2 big = SdlPlatform::FitWindow({1080, 1920}, {4000, 4000});
    EXPECT_EQ(big.x, 1080);  // never larger than the screen the game sees
    EXPECT_EQ(big.y, 1920);
}

// Gives each test a fresh window on SDL's dummy video driver with software rendering, so no
// display is needed.
class SdlPlatformEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // Both variables have to be set before Create, because SDL reads them when it picks its
        // drivers.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        std::string error;
        // Failure comes back as a null pointer with the reason in error. The last field is the
        // frame rate, left unset here.
        platform_ = SdlPlatform::Create({{1080, 1920}, "test", true, std::nullopt}, error);
        ASSERT_TRUE(platform_) << error;
    }
    // Tests that hand the platform to an engine move it out, which leaves this null for the rest
    // of the test.
    std::unique_ptr<SdlPlatform> platform_;
};

TEST_F(SdlPlatformEvents, BackKeyAndEscapeAreTheSameKey) {
    // SDLK_AC_BACK is the key code SDL gives Android's back button, so game code has to handle
    // Escape alone.
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        PlatformEvent out;
        ASSERT_TRUE(platform_->Translate(e, out));
        EXPECT_EQ(out.type, PlatformEvent::Type::KeyDown);
        EXPECT_EQ(out.key, engine::Key::Escape);
    }
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_ESCAPE;
    repeat.key.repeat = 1;
    PlatformEvent out;
    EXPECT_FALSE(platform_->Translate(repeat, out)) << "held keys do not press again";
}

// SDL can also report a touch as a mouse event, marked with SDL_TOUCH_MOUSEID. Taking both would
// press twice for one tap, so the mouse copy is dropped and the finger event kept.
TEST_F(SdlPlatformEvents, TouchIsNotDeliveredTwice) {
    SDL_Event fromTouch{};
    fromTouch.type = SDL_MOUSEBUTTONDOWN;
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    fromTouch.button.button = SDL_BUTTON_LEFT;
    PlatformEvent out;
    EXPECT_FALSE(platform_->Translate(fromTouch, out));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // Finger positions are fractions of the window, not pixels: 0.5 of 1080 is 540 and 0.25 of
    // 1920 is 480.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    ASSERT_TRUE(platform_->Translate(finger, out));
    EXPECT_EQ(out.type, PlatformEvent::Type::PointerDown);
    EXPECT_NEAR(out.position.x, 540, 1);
    EXPECT_NEAR(out.position.y, 480, 1);

    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.which = 0;
    mouse.button.button = SDL_BUTTON_LEFT;
    EXPECT_TRUE(platform_->Translate(mouse, out));
    EXPECT_EQ(out.type, PlatformEvent::Type::PointerDown);
}

TEST_F(SdlPlatformEvents, MinimisingPausesOnceAndRestoringResumes) {
    // Sends a window event carrying this window's own ID, since events with a different ID are
    // turned away.
    auto window = [&](Uint8 what, PlatformEvent& out) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(platform_->Window());
        return platform_->Translate(e, out);
    };
    PlatformEvent out;
    ASSERT_TRUE(window(SDL_WINDOWEVENT_MINIMIZED, out));
    EXPECT_EQ(out.type, PlatformEvent::Type::Pause);
    // Minimising can bring a hidden event as well. The platform remembers that it is paused, so
    // the game gets one Pause for one Resume.
    EXPECT_FALSE(window(SDL_WINDOWEVENT_HIDDEN, out)) << "already paused";
    ASSERT_TRUE(window(SDL_WINDOWEVENT_RESTORED, out));
    EXPECT_EQ(out.type, PlatformEvent::Type::Resume);
    ASSERT_TRUE(window(SDL_WINDOWEVENT_FOCUS_LOST, out));
    EXPECT_EQ(out.type, PlatformEvent::Type::FocusLost);
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    // The window has been restored by now, so a minimise would count as a new pause; what rules it
    // out is the ID.
    other.window.event = SDL_WINDOWEVENT_MINIMIZED;
    other.window.windowID = SDL_GetWindowID(platform_->Window()) + 1;
    EXPECT_FALSE(platform_->Translate(other, out)) << "another window's events are not ours";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_TRUE(platform_->Translate(quit, out));
    EXPECT_EQ(out.type, PlatformEvent::Type::Quit);
}

TEST_F(SdlPlatformEvents, StartUpIsNoFramesTime) {
    SDL_Delay(30);  // start-up between opening the window and the first frame
    // The first call returns exactly zero and starts the clock, so the 30 ms spent above do not
    // become a long first frame.
    EXPECT_EQ(platform_->AdvanceClock(60), 0.0);
}

TEST(SdlPlatformClock, AGivenFrameRateIsKeptBySleeping) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::string error;
    // At 50 frames a second each frame has to last 0.02 s.
    auto platform = SdlPlatform::Create({{1080, 1920}, "test", true, 50}, error);
    ASSERT_TRUE(platform) << error;
    EXPECT_FALSE(platform->VSync()) << "a frame rate on the command line replaces the display's pace";
    // This first call only starts the clock, so its result is kept out of the total.
    platform->AdvanceClock(60);
    double total = 0;
    for (int i = 0; i < 3; ++i) total += platform->AdvanceClock(60);
    // Three frames come to 0.06 s, and 2 ms are allowed for timer rounding, so 0.058 s is the
    // least that passes.
    EXPECT_GE(total, 3 * 0.02 - 0.002);  // never early; lateness depends on the machine
}

TEST(SdlPlatformClock, TheSleepIsAFallbackOrABackstopToVerticalSync) {
    struct Case {
        const char* what;
        // No value means no rate was given, while 0 is a given rate that means uncapped.
        std::optional<int> fps;
        bool vsync;
        int displayHz, target, cap;
    };
    // A given rate wins over everything. Without sync the cap is the game's target. With sync it
    // is a quarter above the lower of display and target, so the sleep does not compete with the
    // display's pace: 60 gives 75, and 144 Hz with a target of 60 also gives 75. A zero display
    // rate or target is left out of that choice, so 120 Hz with no target gives 150.
    const Case cases[] = {
        {"no sync: the game's rate", std::nullopt, false, 60, 60, 60},
        {"sync: a backstop above the display", std::nullopt, true, 60, 60, 75},
        {"sync at 144 Hz, game asks 60", std::nullopt, true, 144, 60, 75},
        {"sync, display rate unknown", std::nullopt, true, 0, 60, 75},
        {"sync, game uncapped: the display's rate", std::nullopt, true, 120, 0, 150},
        {"given rate", 30, false, 60, 60, 30},
        {"given uncapped", 0, false, 60, 60, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlPlatform::SleepCap(c.fps, c.vsync, c.displayHz, c.target), c.cap) << c.what;
}

}  // namespace

namespace {

TEST_F(SdlPlatformEvents, TheWindowShowsTheFrameTheGameDrew) {
    engine::Engine engine;
    // The engine takes ownership on the next line, so a plain pointer is kept for the check at the
    // end.
    SdlPlatform* window = platform_.get();
    engine.SetPlatform(std::move(platform_));
    auto& cam = engine::Node::Create("Camera")->AddComponent<engine::Camera>();
    cam.SetBackgroundColor({0, 1, 0, 1});
    engine.RunFrames(2);  // drawn and presented every frame with a window
    auto& renderer = engine.Service<engine::Renderer>();
    EXPECT_EQ(renderer.Stats().framesDrawn, 2);
    int w = 0, h = 0;
    std::vector<uint32_t> rgba;
    ASSERT_TRUE(renderer.ReadLastFrame(w, h, rgba));
    // Guards the division and the pixel index below against an empty frame.
    ASSERT_GT(w, 0);
    // The game's screen is letterboxed into the window keeping its shape.
    EXPECT_NEAR(static_cast<double>(w) / h, 1080.0 / 1920.0, 0.01);
    // Row h / 2 times the width plus w / 2 is the middle pixel. Its bytes are read in memory order
    // as red, green, blue, so the green background must give 0, 255, 0.
    const auto* centre = reinterpret_cast<const uint8_t*>(&rgba[static_cast<size_t>(h / 2) * w + w / 2]);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
    // The game still sees its full screen size, whatever size the window was fitted to.
    EXPECT_EQ(window->ScreenSize(), (Vec2{1080, 1920}));
}

// The renderer holds textures made by the window's renderer: it lets go of them when the
// platform is replaced, while that renderer still exists, not later from a destroyed one.
TEST_F(SdlPlatformEvents, ReplacingTheWindowLetsGoOfItsTexturesFirst) {
    engine::Engine engine;
    engine.SetPlatform(std::move(platform_));
    engine::Node::Create("Camera")->AddComponent<engine::Camera>();
    // The test holds the sprite itself, so its texture outlives the platform swap and the handle
    // can be looked at afterwards.
    const auto sprite = rendertest::SolidSprite(0xFF0000FFu, 8, 8);
    engine::Node::Create("Square")->AddComponent<engine::SpriteRenderer>().SetSprite(sprite);
    // The texture gets its handle by being drawn, so a frame has to run before the check.
    engine.RunFrames(1);
    ASSERT_NE(sprite->texture->backendHandle, nullptr) << "uploaded to the window's renderer";
    // Replacing the platform destroys the window's renderer, and a handle kept past that would
    // dangle. It must be null as soon as this call returns, before another frame runs.
    engine.SetPlatform(std::make_unique<engine::HeadlessPlatform>());
    EXPECT_EQ(sprite->texture->backendHandle, nullptr);
    auto& renderer = engine.Service<engine::Renderer>();
    // Without a window, drawing has to be asked for. The count carries over the swap: one frame in
    // the window and one off-screen make 2.
    renderer.SetDrawEveryFrame(true);
    engine.RunFrames(1);
    EXPECT_EQ(renderer.Stats().framesDrawn, 2) << "drawn off-screen once the window is gone";
}

}  // namespace
