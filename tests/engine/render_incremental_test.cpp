// Frames drawn again only where they changed: the changed boxes found from two frames' draws,
// and every incrementally drawn frame pixel for pixel the frame drawn whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "app/Demo.h"
#include "engine/base/Hash.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/FontManifest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/RenderFixture.h"

namespace {

using namespace engine;

// ---- the changed region from two frames' draws ----

DrawCommand Draw(int id, PixelBox bounds, bool clipSensitive = false) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Copy;
    c.handle = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    c.dst = {static_cast<float>(bounds.x0), static_cast<float>(bounds.y0), static_cast<float>(bounds.x1 - bounds.x0),
             static_cast<float>(bounds.y1 - bounds.y0)};
    c.bounds = bounds;
    c.clipSensitive = clipSensitive;
    return c;
}

bool Covers(const DirtyRegion& region, const PixelBox& box) {
    // Every pixel of `box` lies in a box of the region (boxes never overlap, so areas add up).
    int64_t covered = 0;
    for (int i = 0; i < region.Count(); ++i) covered += region.Box(i).Intersect(box).Area();
    return covered == box.Area();
}

constexpr PixelBox kOutput{0, 0, 1000, 1000};
const PixelBox kA{0, 0, 100, 100}, kB{300, 0, 400, 100}, kC{600, 600, 700, 700}, kD{50, 500, 150, 600};

TEST(DrawChanges, OnlyDrawsWithoutACounterpartAreRedrawn) {
    struct Case {
        const char* what;
        std::vector<DrawCommand> before, after;
        std::vector<PixelBox> redrawn, kept;
    };
    const Case cases[] = {
        {"nothing changed", {Draw(1, kA), Draw(2, kB), Draw(3, kC)}, {Draw(1, kA), Draw(2, kB), Draw(3, kC)}, {}, {kA, kB, kC}},
        {"one moved", {Draw(1, kA), Draw(2, kB), Draw(3, kC)}, {Draw(1, kA), Draw(2, kD), Draw(3, kC)}, {kB, kD}, {kA, kC}},
        {"one appeared", {Draw(1, kA), Draw(3, kC)}, {Draw(1, kA), Draw(2, kB), Draw(3, kC)}, {kB}, {kA, kC}},
        {"one went", {Draw(1, kA), Draw(2, kB), Draw(3, kC)}, {Draw(1, kA), Draw(3, kC)}, {kB}, {kA, kC}},
        {"first and last went", {Draw(1, kA), Draw(2, kB), Draw(3, kC)}, {Draw(2, kB)}, {kA, kC}, {kB}},
        {"two swapped order", {Draw(1, kA), Draw(2, kB), Draw(3, kC)}, {Draw(2, kB), Draw(1, kA), Draw(3, kC)}, {kA}, {kC}},
        {"same place, other image", {Draw(1, kA), Draw(2, kB)}, {Draw(1, kA), Draw(9, kB)}, {kB}, {kA}},
        {"all new", {Draw(1, kA), Draw(2, kB)}, {Draw(3, kC)}, {kA, kB, kC}, {kD}},
    };
    for (const Case& c : cases) {
        DirtyRegion region;
        region.Reset(kOutput);
        AddChanges(c.before, c.after, region);
        for (const PixelBox& b : c.redrawn) EXPECT_TRUE(Covers(region, b)) << c.what;
        for (const PixelBox& b : c.kept)
            for (int i = 0; i < region.Count(); ++i) EXPECT_FALSE(region.Box(i).Overlaps(b)) << c.what;
    }
}

TEST(DrawChanges, BoxesMergeWhereTheyOverlapAndStayInsideTheOutput) {
    DirtyRegion region;
    region.Reset(kOutput);
    region.Add({-50, -50, 60, 60});
    region.Add({40, 40, 120, 120});      // overlaps the first
    region.Add({800, 800, 1200, 1200});  // half outside
    ASSERT_EQ(region.Count(), 2);
    for (int i = 0; i < region.Count(); ++i) {
        EXPECT_TRUE(kOutput.Contains(region.Box(i)));
        for (int j = i + 1; j < region.Count(); ++j) EXPECT_FALSE(region.Box(i).Overlaps(region.Box(j)));
    }
    EXPECT_TRUE(Covers(region, {0, 0, 120, 120}));
    EXPECT_TRUE(Covers(region, {800, 800, 1000, 1000}));
    EXPECT_FALSE(Covers(region, {500, 500, 501, 501}));
}

TEST(DrawChanges, BoxesOverlappingInPartAreCutNotGrown) {
    // A band across the top and a column down the right (a bubble over the edge of the hand's
    // box): the box around both would be three times what they cover.
    const PixelBox band{0, 0, 500, 100}, column{400, 50, 500, 600};
    for (const bool bandFirst : {true, false}) {
        DirtyRegion region;
        region.Reset(kOutput);
        region.Add(bandFirst ? band : column);
        region.Add(bandFirst ? column : band);
        EXPECT_TRUE(Covers(region, band));
        EXPECT_TRUE(Covers(region, column));
        for (int i = 0; i < region.Count(); ++i)
            for (int j = i + 1; j < region.Count(); ++j) EXPECT_FALSE(region.Box(i).Overlaps(region.Box(j)));
        EXPECT_EQ(region.Area(), band.Area() + column.Area() - band.Intersect(column).Area());
    }
}

TEST(DrawChanges, ManyScatteredBoxesStillCoverEverything) {
    DirtyRegion region;
    region.Reset(kOutput);
    std::vector<PixelBox> added;
    for (int i = 0; i < 40; ++i) {
        const PixelBox b{(i * 137) % 950, (i * 251) % 950, (i * 137) % 950 + 20, (i * 251) % 950 + 20};
        region.Add(b);
        added.push_back(b);
    }
    EXPECT_LE(region.Count(), DirtyRegion::kMaxBoxes);
    for (const PixelBox& b : added) EXPECT_TRUE(Covers(region, b));
}

TEST(DrawChanges, AScaledCopyIsRedrawnWholeOrNotAtAll) {
    const PixelBox band{0, 400, 1000, 430};
    const std::vector<DrawCommand> frame{Draw(1, band, true), Draw(2, {480, 380, 520, 420})};
    DirtyRegion region;
    region.Reset(kOutput);
    region.Add({480, 380, 520, 420});  // reaches into the band
    region.Add({0, 900, 30, 930});      // apart from it
    region.Settle(frame);
    EXPECT_TRUE(Covers(region, band));
    EXPECT_FALSE(Covers(region, {0, 800, 1000, 899})) << "grown only as far as needed";
}

// ---- incremental frames against whole frames ----

uint64_t Hash(const std::vector<uint32_t>& pixels) { return engine::Hash64(std::span<const uint32_t>(pixels)); }

struct Played {
    std::vector<uint64_t> frames;  // a hash of each frame's pixels
    int partial = 0;               // frames drawn only in part
    int errors = 0;
    std::vector<std::string> log;
};

// What changes the scene before frame f is drawn.
using Step = std::function<void(int f)>;

// Off-screen, or in a window of SDL's dummy video driver drawn by its software renderer (so
// the window's pixels compare exactly), unpaced: through the kept frame texture (the GPU
// path's way) or straight on the window's own surface.
enum class Output { Offscreen, Window, Surface };

const char* Describe(Output output) {
    return output == Output::Window ? "in a window, through a kept texture"
           : output == Output::Surface ? "on a window's own surface"
                                       : "off-screen";
}

// The window of SDL's dummy driver on the headless platform's clock (1/60 s a frame), so two
// runs see the same frames.
class DummyWindow final : public Platform {
public:
    static std::unique_ptr<DummyWindow> Open(Vec2 screen, WindowPathChoice path = WindowPathChoice::Gl) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        std::string error;
        auto window = SdlPlatform::Create({screen, "test", true, 0, path}, error);
        EXPECT_TRUE(window) << error;
        if (window) {
            EXPECT_EQ(window->Path(), path == WindowPathChoice::Gl ? WindowPath::Gl : WindowPath::Surface);
        }
        if (!window) return nullptr;
        auto self = std::make_unique<DummyWindow>();
        self->window_ = std::move(window);
        return self;
    }
    bool IsHeadless() const override { return false; }
    double AdvanceClock(int) override { return 1.0 / 60; }
    void PollEvents(std::vector<PlatformEvent>& out) override { window_->PollEvents(out); }
    Vec2 ScreenSize() const override { return window_->ScreenSize(); }
    SDL_Renderer* WindowRenderer() const override { return window_->WindowRenderer(); }
    bool DrawsOnWindowSurface() const override { return window_->DrawsOnWindowSurface(); }
    ScreenPlacement WindowPlacement() const override { return window_->WindowPlacement(); }
    void Present() override { window_->Present(); }
    SDL_Window* Window() const { return window_->Window(); }

private:
    std::unique_ptr<SdlPlatform> window_;
};

// Builds a scene in a fresh engine, then for each frame calls its step and draws.
Played Play(bool incremental, Vec2 screen, int frames, const std::function<Step(Engine&)>& build,
            size_t preparedBudget = RenderDevice::kDefaultPreparedBudget, Output output = Output::Offscreen) {
    Engine engine(EngineConfig{7});
    auto* log = static_cast<CaptureSink*>(&engine.log().AddSink(std::make_unique<CaptureSink>()));
    if (output != Output::Offscreen) {
        auto window = DummyWindow::Open(screen, output == Output::Surface ? WindowPathChoice::Surface : WindowPathChoice::Gl);
        if (!window) return {};
        engine.SetPlatform(std::move(window));
    } else {
        static_cast<HeadlessPlatform&>(engine.platform()).SetScreenSize(screen);
    }
    auto& renderer = engine.Service<Renderer>();
    renderer.SetDrawEveryFrame(true);
    renderer.SetIncrementalDrawing(incremental);
    renderer.SetPreparedBudget(preparedBudget);
    const Step step = build(engine);
    Played played;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    for (int f = 0; f < frames; ++f) {
        step(f);
        engine.RunFrame();
        if (!renderer.ReadLastFrame(w, h, pixels)) ADD_FAILURE() << "no frame " << f;
        played.frames.push_back(Hash(pixels));
        played.partial += !renderer.Stats().whole;
    }
    played.errors = engine.log().ErrorCount();
    for (const auto& line : log->lines) played.log.push_back(line.text);
    return played;
}

void ExpectSameFrames(const Played& incremental, const Played& whole) {
    ASSERT_EQ(incremental.frames.size(), whole.frames.size());
    for (size_t f = 0; f < whole.frames.size(); ++f)
        ASSERT_EQ(incremental.frames[f], whole.frames[f]) << "frame " << f << " differs from the frame drawn whole";
    EXPECT_EQ(whole.partial, 0);
    EXPECT_GT(incremental.partial, 0) << "frames drawn in part";
}

// Colours and alpha that vary across the image, so any misplaced or repeated blend shows.
std::shared_ptr<Sprite> Pattern(int w, int h, uint32_t seed) {
    auto sprite = std::const_pointer_cast<Sprite>(rendertest::SolidSprite(0, w, h));
    auto& px = sprite->texture->MutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = (x * 7 + seed) & 0xFF, g = (y * 11 + seed * 3) & 0xFF, b = (x * y + seed) & 0xFF;
            const uint32_t a = x < w / 3 ? 0xFF : ((x + y) * 9 + seed) & 0xFF;
            px[static_cast<size_t>(y) * w + x] = (a << 24) | (b << 16) | (g << 8) | r;
        }
    return sprite;
}

SpriteRenderer& WorldSprite(const char* name, std::shared_ptr<const Sprite> sprite, Vec2 at, int order,
                            Node* parent = nullptr) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition({at.x, at.y, 0});
    auto& r = n->AddComponent<SpriteRenderer>();
    r.SetSprite(std::move(sprite));
    r.SetSortingOrder(order);
    return r;
}

Node* UiNode(const char* name, Node* parent, Vec2 size, Vec2 at) {
    Node* n = Node::Create(name, parent);
    n->AddRect().sizeDelta = size;
    n->SetLocalPosition({at.x, at.y, 0});
    return n;
}

// Every way a frame changes: moving, turning, growing, skewed, flipped and tinted sprites,
// sprites that come and go or change places, a fading fill, a text that changes, a list
// moving under a mask, a scaled band that can never be a prepared copy, a new background.
Step BuildEverything(Engine&) {
    auto& cam = Node::Create("Main Camera")->AddComponent<Camera>();
    cam.SetOrthographicSize(3.2f);
    cam.SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
    WorldSprite("Back", Pattern(300, 200, 1), {0, 0.5f}, 0);
    Node* mover = &WorldSprite("Mover", Pattern(60, 50, 2), {-1.5f, 0.5f}, 5).GetNode();
    Node* spinner = &WorldSprite("Spinner", Pattern(80, 40, 3), {0.8f, -1}, 4).GetNode();
    Node* grower = &WorldSprite("Grower", Pattern(50, 50, 4), {-0.6f, 1.2f}, 3).GetNode();
    Node* blinker = &WorldSprite("Blinker", Pattern(40, 40, 5), {1.2f, 1.5f}, 6).GetNode();
    SpriteRenderer* fader = &WorldSprite("Fader", Pattern(70, 30, 6), {-1, -1.8f}, 2);
    SpriteRenderer* low = &WorldSprite("Low", Pattern(90, 60, 7), {0.9f, 0.2f}, 1);
    SpriteRenderer* high = &WorldSprite("High", Pattern(60, 90, 8), {1.1f, 0.4f}, 2);
    WorldSprite("Flipped", Pattern(50, 40, 9), {0.2f, 0.6f}, 1).SetFlipX(true);
    WorldSprite("Stretched", Pattern(60, 40, 12), {-0.4f, 0.4f}, 1).GetNode().SetLocalScale({1.37f, 1.21f, 1});
    // A turned child of a squashed parent is no longer a rectangle.
    Node* squash = Node::Create("Squash");
    squash->SetLocalPosition({-0.5f, -0.6f, 0});
    squash->SetLocalScale({1.6f, 0.7f, 1});
    Node* skewed = &WorldSprite("Skewed", Pattern(40, 40, 10), {0, 0}, 4, squash).GetNode();
    // Too wide ever to be kept as a prepared copy: always a scaled blit.
    WorldSprite("Band", Pattern(20, 4, 11), {0, 0.45f}, 3).GetNode().SetLocalScale({250, 4, 1});

    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<Canvas>();
    Node* bar = UiNode("Bar", canvasNode, {120, 20}, {0, 250});
    bar->AddComponent<Image>().SetColor({1, 0.5f, 0, 0.6f});
    Text* text = &UiNode("Label", canvasNode, {300, 40}, {0, -200})->AddComponent<Text>();
    text->SetFont(DefaultFont());
    text->SetFontSize(24);
    text->SetColor({1, 1, 1, 1});
    Node* window = UiNode("Window", canvasNode, {200, 80}, {0, -260});
    window->AddComponent<Image>().SetColor({0, 0, 0, 0.5f});
    window->AddComponent<RectMask>();
    for (int i = 0; i < 4; ++i)
        UiNode("Row", window, {180, 30}, {0, 60.0f - 34 * i})->AddComponent<Image>().SetSprite(Pattern(30, 10, 20 + i));

    return [=, &cam](int f) {
        mover->SetLocalPosition({-1.5f + 0.05f * f, 0.5f + 0.3f * std::sin(f * 0.2f), 0});
        spinner->SetLocalRotation(7.0f * f);
        const float grow = 1 + 0.03f * std::min(f, 20);
        grower->SetLocalScale({grow, grow, 1});
        blinker->SetActive(f % 12 < 6);
        fader->SetColor({1, 0.8f, 0.6f, 0.2f + 0.08f * (f % 10)});
        if (f == 25) {
            low->SetSortingOrder(3);
            high->SetSortingOrder(1);
        }
        skewed->SetLocalRotation(30 + 3.0f * f);
        bar->SetLocalPosition({-100 + 4.0f * f, 250, 0});
        bar->SetLocalRotation(f >= 40 ? 5.0f * f : 0);
        text->SetText("Frame " + std::to_string(f / 8 * 8));
        // The list scrolls, then stands while its window grows: only the clip changes.
        for (size_t i = 0; i < window->ChildCount(); ++i)
            window->Child(i)->SetLocalPosition({0, 60.0f - 34 * static_cast<float>(i) + 2.0f * std::min(f, 28), 0});
        window->Rect()->sizeDelta = {200, 80.0f + 3 * std::max(0, f - 30)};
        if (f == 50) cam.SetBackgroundColor({0.4f, 0.2f, 0.2f, 1});
    };
}

TEST(IncrementalFrames, EveryKindOfChangeDrawsTheFrameAWholeRedrawDraws) {
    // Without room for prepared copies every stretched image is stretched as it is drawn,
    // where clipping it would move its pixels.
    for (Output output : {Output::Offscreen, Output::Window, Output::Surface})
        for (size_t budget : {RenderDevice::kDefaultPreparedBudget, size_t{0}}) {
            SCOPED_TRACE(Describe(output));
            SCOPED_TRACE(budget ? "with prepared copies" : "without prepared copies");
            const Vec2 screen{360, 640};
            const Played incremental = Play(true, screen, 72, BuildEverything, budget, output);
            const Played whole = Play(false, screen, 72, BuildEverything, budget, output);
            EXPECT_EQ(incremental.errors, 0);
            ExpectSameFrames(incremental, whole);
        }
}

TEST(IncrementalFrames, AWindowRedrawsWholeAfterAResizeOrALostTarget) {
  for (WindowPathChoice path : {WindowPathChoice::Gl, WindowPathChoice::Surface}) {
    const bool onSurface = path == WindowPathChoice::Surface;
    SCOPED_TRACE(onSurface ? "on the window's surface" : "through a kept texture");
    Engine engine(EngineConfig{7});
    auto window = DummyWindow::Open({360, 640}, path);
    ASSERT_TRUE(window);
    SDL_Window* sdlWindow = window->Window();
    engine.SetPlatform(std::move(window));
    auto& renderer = engine.Service<Renderer>();
    renderer.SetDrawEveryFrame(true);
    const Step step = BuildEverything(engine);
    int f = 0;
    auto frame = [&] {
        step(f++);
        engine.RunFrame();
        return renderer.Stats().whole;
    };
    // On the window's surface a frame hands the display what it drew: all of it, or its boxes.
    struct Presented {
        bool whole;
        int boxes;
    };
    auto presented = [&] { return Presented{renderer.Stats().presentedWhole, renderer.Stats().presentedBoxes}; };
    EXPECT_TRUE(frame()) << "the first frame";
    if (onSurface) {
        EXPECT_TRUE(presented().whole);
    }
    frame();  // the second changes most of the scene
    EXPECT_FALSE(frame()) << "then only what changed";
    if (onSurface) {
        EXPECT_FALSE(presented().whole);
        EXPECT_GT(presented().boxes, 0);
        // The display lost what it showed (another window was over it): all of it again,
        // without drawing anything again.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        e.window.windowID = SDL_GetWindowID(sdlWindow);
        SDL_PushEvent(&e);
        EXPECT_FALSE(frame()) << "an expose draws nothing again";
        EXPECT_TRUE(presented().whole) << "an expose hands over all of the surface";
        EXPECT_FALSE(frame());
        EXPECT_FALSE(presented().whole);
    }
    const struct {
        const char* what;
        std::function<void()> lose;
    } cases[] = {
        {"targets reset", [] { SDL_Event e{}; e.type = SDL_RENDER_TARGETS_RESET; SDL_PushEvent(&e); }},
        {"device reset", [] { SDL_Event e{}; e.type = SDL_RENDER_DEVICE_RESET; SDL_PushEvent(&e); }},
        {"resized", [sdlWindow] { SDL_SetWindowSize(sdlWindow, 300, 500); }},
    };
    for (const auto& c : cases) {
        c.lose();
        EXPECT_TRUE(frame()) << c.what;
        if (onSurface) {
            EXPECT_TRUE(presented().whole) << c.what;
        }
        // Kept copies of stretched art are made again over the next frame or two.
        bool partial = false;
        for (int i = 0; i < 3 && !partial; ++i) partial = !frame();
        EXPECT_TRUE(partial) << c.what << ": then only what changed again";
    }
    // What the window shows is the kept frame, copied to it.
    int w = 0, h = 0;
    std::vector<uint32_t> drawn;
    ASSERT_TRUE(renderer.ReadLastFrame(w, h, drawn));
    SDL_Surface* shown = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(sdlWindow), SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_TRUE(shown);
    const Vec2 offset = engine.platform().WindowPlacement().offset;  // letterboxed since the resize
    const int ox = static_cast<int>(std::lround(offset.x)), oy = static_cast<int>(std::lround(offset.y));
    ASSERT_LE(ox + w, shown->w);
    ASSERT_LE(oy + h, shown->h);
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t s = static_cast<const uint32_t*>(shown->pixels)[(y + oy) * (shown->pitch / 4) + x + ox];
            differ += (s & 0xFFFFFFu) != (drawn[static_cast<size_t>(y * w + x)] & 0xFFFFFFu);
        }
    SDL_FreeSurface(shown);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(engine.log().ErrorCount(), 0);
  }
}

TEST(IncrementalFrames, OnlyWhatChangedIsDrawnAgain) {
    struct Case {
        const char* what;
        std::function<void(Engine&, Camera&, SpriteRenderer& back, Node& square)> change;
        bool whole;
        int64_t mostPixels;
    };
    const Case cases[] = {
        {"nothing", [](Engine&, Camera&, SpriteRenderer&, Node&) {}, false, 0},
        {"a square moved by 20 px", [](Engine&, Camera&, SpriteRenderer&, Node& sq) { sq.SetLocalPosition({0.2f, 0, 0}); },
         false, 120 * 100},
        {"a square went", [](Engine&, Camera&, SpriteRenderer&, Node& sq) { sq.SetActive(false); }, false, 100 * 100},
        {"the background colour", [](Engine&, Camera& cam, SpriteRenderer&, Node&) { cam.SetBackgroundColor({1, 0, 0, 1}); },
         true, 1080 * 1920},
        {"most of the screen", [](Engine&, Camera&, SpriteRenderer& back, Node&) { back.SetColor({1, 1, 1, 0.5f}); },
         true, 1080 * 1920},
        {"the screen size", [](Engine& e, Camera&, SpriteRenderer&, Node&) {
             static_cast<HeadlessPlatform&>(e.platform()).SetScreenSize({720, 1280}); }, true, 720 * 1280},
    };
    for (const Case& c : cases) {
        Engine engine(EngineConfig{1});
        auto& renderer = engine.Service<Renderer>();
        renderer.SetDrawEveryFrame(true);
        auto& cam = Node::Create("Main Camera")->AddComponent<Camera>();
        cam.SetOrthographicSize(9.6f);  // 100 px per unit
        auto& back = WorldSprite("Back", Pattern(1000, 1800, 1), {0, 0}, 0);
        Node& square = WorldSprite("Square", Pattern(100, 100, 2), {0, 0}, 1).GetNode();
        engine.RunFrames(3);
        c.change(engine, cam, back, square);
        engine.RunFrame();
        EXPECT_EQ(renderer.Stats().whole, c.whole) << c.what;
        EXPECT_LE(renderer.Stats().pixelsDrawn, c.mostPixels) << c.what;
        if (c.mostPixels > 0) {
            EXPECT_GT(renderer.Stats().pixelsDrawn, 0) << c.what;
        }
    }
}

// A sprite stretched as it is drawn (no room for a kept copy) under a square that moves: on our
// own surface only the square's boxes are drawn again, cutting through the stretch, and the frame
// is the one a whole redraw draws.
TEST(IncrementalFrames, AStretchUnderAMovedSquareIsDrawnAgainOnlyThere) {
    std::vector<uint32_t> frames[2];
    for (const bool incremental : {true, false}) {
        Engine engine(EngineConfig{1});
        auto& renderer = engine.Service<Renderer>();
        renderer.SetDrawEveryFrame(true);
        renderer.SetIncrementalDrawing(incremental);
        renderer.SetPreparedBudget(0);
        auto& cam = Node::Create("Main Camera")->AddComponent<Camera>();
        cam.SetOrthographicSize(9.6f);  // 100 px per unit
        WorldSprite("Back", Pattern(700, 1300, 1), {0, 0}, 0).GetNode().SetLocalScale({1.37f, 1.21f, 1});
        Node& square = WorldSprite("Square", Pattern(100, 100, 2), {0, 0}, 1).GetNode();
        engine.RunFrames(3);
        square.SetLocalPosition({0.2f, 0, 0});
        engine.RunFrame();
        if (incremental) {
            EXPECT_FALSE(renderer.Stats().whole);
            EXPECT_LE(renderer.Stats().pixelsDrawn, 122 * 102);
            EXPECT_GT(renderer.Stats().pixelsDrawn, 0);
        }
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadLastFrame(w, h, frames[incremental ? 0 : 1]));
    }
    EXPECT_TRUE(frames[0] == frames[1]) << "the frame drawn in part differs from the frame drawn whole";
}

// The demo played by a player: the button clicked, the cat clicked (it jumps, bubbles burst),
// the slider dragged (its label changes), the list scrolled under its mask, the hand's swing.
Step BuildDemo(Engine& engine) {
    sudsy::app::BuildDemo(engine, std::filesystem::path(SUDSY_SOURCE_DIR) / "content");
    return [&engine, knob = Vec2{}](int f) mutable {
        auto& events = engine.Service<EventSystem>();
        if (f == 10 || f == 120) events.ClickNode("Canvas/Button");
        if (f == 30) events.ClickNode("World/CatRig/Cat");
        if (f == 60 && events.NodeScreenCenter(*engine.scenes().FindFirstActive<Slider>()->HandleRect(), knob))
            events.Press(knob);
        if (f > 60 && f <= 66) events.Move(knob + Vec2{12.0f * (f - 60), 0});
        if (f == 70) events.Release(knob + Vec2{72, 0});
        if (f == 90) events.Scroll({270, 860}, -2);
    };
}

TEST(IncrementalFrames, TheDemoPlayedDrawsTheFramesAWholeRedrawDraws) {
    const Vec2 screen{540, 960};
    const int frames = 250;  // past the hand's first swing, three seconds in
    for (Output output : {Output::Offscreen, Output::Window, Output::Surface}) {
        SCOPED_TRACE(Describe(output));
        const Played incremental = Play(true, screen, frames, BuildDemo, RenderDevice::kDefaultPreparedBudget, output);
        const Played whole = Play(false, screen, frames, BuildDemo, RenderDevice::kDefaultPreparedBudget, output);
        EXPECT_EQ(incremental.errors, 0);
        for (const char* line : {"Demo: clicks = 2", "Demo: the cat jumps", "Demo: splash"})
            EXPECT_NE(std::find(incremental.log.begin(), incremental.log.end(), line), incremental.log.end()) << line;
        ExpectSameFrames(incremental, whole);
    }
}

}  // namespace
