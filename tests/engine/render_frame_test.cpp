// The frame as drawn: camera maths, world sprites by sorting order, canvases over the world,
// screenshots only when asked for in headless runs.
#include "support/TempFolder.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "support/RenderFixture.h"

namespace {

using namespace engine;
using rendertest::Pixel;
using rendertest::SolidSprite;

class RenderFrame : public testsupport::EngineTest {
protected:
    Camera& MakeCamera(Color background = {0, 0, 0, 1}) {
        auto& cam = Node::Create("Main Camera")->AddComponent<Camera>();
        cam.SetBackgroundColor(background);
        return cam;
    }
    // DrawNow paints at once without running an engine frame, so tests that only look at pixels
    // need no screenshot request. The headless rule that keeps ordinary frames undrawn is tested
    // at the end through Frames instead.
    rendertest::Frame Draw() {
        auto& r = E().Service<Renderer>();
        r.DrawNow();
        return rendertest::ReadFrame(r);
    }
};

TEST_F(RenderFrame, CameraMapsWorldUnitsToScreenPixels) {
    auto& cam = MakeCamera();
    struct Case {
        Vec2 screen;
        float size;
        Vec2 camera, world, expected;
    };
    // The orthographic size is half the visible height in world units, so 1920 / (2 * 9.6) gives
    // 100 px per unit. World y grows upwards and screen y downwards: (1, 1) lands at 540 + 100,
    // 960 - 100. In the fourth row 2340 / 23.4 is again 100, and 11.7 units below the centre at
    // 1170 is exactly the bottom edge, 2340.
    const Case cases[] = {
        {{1080, 1920}, 9.6f, {0, 0}, {0, 0}, {540, 960}},
        {{1080, 1920}, 9.6f, {0, 0}, {1, 1}, {640, 860}},    // 100 px per unit at the reference height
        {{540, 960}, 9.6f, {0, 0}, {1, 1}, {320, 430}},      // half the pixels, half per unit
        {{1080, 2340}, 11.7f, {0, 0}, {0, -11.7f}, {540, 2340}},
        {{1080, 1920}, 9.6f, {2, -1}, {2, -1}, {540, 960}},  // the camera's own position is the centre
    };
    for (const Case& c : cases) {
        cam.SetOrthographicSize(c.size);
        cam.GetNode().SetLocalPosition({c.camera.x, c.camera.y, -10});
        const Vec2 s = cam.WorldToScreen(c.world, c.screen);
        EXPECT_NEAR(s.x, c.expected.x, 0.01);
        EXPECT_NEAR(s.y, c.expected.y, 0.01);
        // Feeds back the computed point, not the expected one, so this checks that the two
        // mappings are inverses of each other. The tolerance is in world units here: 1e-4 of a
        // unit is 0.01 px at 100 px per unit.
        const Vec2 back = cam.ScreenToWorld(s, c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
    }
}

TEST_F(RenderFrame, HigherSortingOrderDrawsOnTopAndCanvasCoversTheWorld) {
    MakeCamera({0, 0, 1, 1});
    auto& red = Node::Create("Red")->AddComponent<SpriteRenderer>();
    red.SetSprite(SolidSprite(0xFF0000FF, 200, 200));  // 2 x 2 units at the centre
    red.SetSortingOrder(5);
    auto& green = Node::Create("Green")->AddComponent<SpriteRenderer>();
    green.SetSprite(SolidSprite(0xFF00FF00, 400, 100));
    green.SetSortingOrder(1);  // created later, but below

    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<Canvas>();
    Node* bar = Node::Create("Bar", canvasNode);
    // Both anchors have y = 1, which pins the bar to the top edge, while x from 0 to 1 stretches
    // it across. The pivot at y = 1 makes the 100 px height hang down from that edge, so row 50 is
    // inside the bar and row 150 is below it.
    RectTransform& rt = bar->AddRect();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {0, 100};
    bar->AddComponent<Image>().SetColor({1, 1, 1, 1});

    const auto f = Draw();
    // Both sprites are centred on (540, 960). Red reaches 100 px to each side and green 200 px, so
    // x = 700, 160 px to the right, can only be green.
    EXPECT_EQ(f.At(540, 960), Pixel(255, 0, 0)) << "red (order 5) over green (order 1)";
    EXPECT_EQ(f.At(700, 960), Pixel(0, 255, 0)) << "green outside the red square";
    EXPECT_EQ(f.At(540, 1500), Pixel(0, 0, 255)) << "the camera's background";
    EXPECT_EQ(f.At(10, 50), Pixel(255, 255, 255)) << "the canvas bar along the top";
    EXPECT_EQ(f.At(10, 150), Pixel(0, 0, 255));
}

// A drawable that hands the renderer quads it cannot draw.
class BrokenDrawable final : public Component, public IWorldDrawable {
public:
    // Gives two kinds of bad quad: one with no sprite at all, and one whose sprite has no texture
    // set and a zero pixelsPerUnit, which cannot be used as a divisor.
    void CollectWorldQuads(std::vector<WorldQuad>& out) const override {
        out.push_back({nullptr, Affine2D{}, Color::White(), 0});
        auto s = std::make_shared<Sprite>();
        s->pixelsPerUnit = 0;
        out.push_back({s, Affine2D{}, Color::White(), 0});
    }
};

TEST_F(RenderFrame, QuadsWithoutASpriteAreSkipped) {
    MakeCamera({0, 0, 1, 1});
    Node::Create("Broken")->AddComponent<BrokenDrawable>();
    EXPECT_EQ(Draw().At(540, 960), Pixel(0, 0, 255));
}

TEST_F(RenderFrame, CanvasesStackBySortingOrderAndDisabledCanvasHides) {
    MakeCamera();
    auto makeCanvas = [](const char* name, int order, Color color) {
        Node* n = Node::Create(name);
        auto& c = n->AddComponent<Canvas>();
        c.SetSortingOrder(order);
        Node* full = Node::Create("Full", n);
        RectTransform& rt = full->AddRect();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {0, 0};
        full->AddComponent<Image>().SetColor(color);
        return &c;
    };
    // The higher canvas is created first, so stacking by creation order would show green and fail
    // the first check.
    Canvas* top = makeCanvas("Top", 10, {1, 0, 0, 1});
    makeCanvas("Under", 2, {0, 1, 0, 1});
    EXPECT_EQ(Draw().At(300, 300), Pixel(255, 0, 0));
    // Only the component is switched off and its node stays active. Green appearing now also
    // proves that the lower canvas was there, hidden behind the first.
    top->SetEnabled(false);
    EXPECT_EQ(Draw().At(300, 300), Pixel(0, 255, 0));
}

TEST_F(RenderFrame, RepeatedStretchedTintedDrawsLookTheSameAsTheFirst) {
    MakeCamera({0, 0, 0, 1});
    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<Canvas>();
    // Half-transparent white and opaque green halves, stretched to 3x and tinted.
    auto sprite = std::const_pointer_cast<Sprite>(SolidSprite(0x80FFFFFF, 40, 20));
    // Pixels hold alpha in the top byte and red in the lowest, so 0xFF00FF00 is opaque green. It
    // fills columns 20 to 39; the left half keeps alpha 0x80.
    auto& px = sprite->texture->MutablePixels();
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x) px[static_cast<size_t>(y) * 40 + x] = 0xFF00FF00;
    Node* n = Node::Create("Stretched", canvasNode);
    n->AddRect().sizeDelta = {120, 60};
    auto& image = n->AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor({1, 0.5f, 1, 1});
    // The middle draw's pixels are not read; it gives the renderer another chance to switch to its
    // kept copy before the last one. Nothing in the scene changes between the three, so a visible
    // difference can only come from how the image was drawn.
    const auto first = Draw();
    Draw();
    const auto later = Draw();  // drawn from a kept copy by now
    // The 120 x 60 image is centred on (540, 960) and covers x 480 to 600 and y 930 to 990. The
    // samples start just inside those edges, and a difference of 3 per channel is allowed for
    // rounding.
    for (int y = 931; y < 989; y += 4)
        for (int x = 481; x < 599; x += 4) {
            const Pixel a = first.At(x, y), b = later.At(x, y);
            EXPECT_NEAR(a.r, b.r, 3) << x << "," << y;
            EXPECT_NEAR(a.g, b.g, 3) << x << "," << y;
            EXPECT_NEAR(a.b, b.b, 3) << x << "," << y;
        }
    // White at alpha 128 over black gives red 128, and the 0.5 tint halves green to 64. On the
    // right half, opaque green 255 times 0.5 is about 128.
    EXPECT_NEAR(later.At(500, 960).r, 128, 3) << "half-transparent white over black";
    EXPECT_NEAR(later.At(500, 960).g, 64, 3) << "tinted green at half";
    EXPECT_NEAR(later.At(580, 960).g, 128, 3) << "opaque green tinted by half";
    EXPECT_EQ(later.At(580, 960).r, 0);
}

TEST_F(RenderFrame, RawImageShowsThePartOfItsTextureInItsUvRectangle) {
    MakeCamera();
    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<Canvas>();
    Node* n = Node::Create("Raw", canvasNode);
    n->AddRect().sizeDelta = {200, 200};
    auto& raw = n->AddComponent<RawImage>();
    // 2 x 2: top row red | green, bottom row blue | white.
    raw.SetTexture(std::make_shared<Texture>(2, 2, std::vector<uint32_t>{0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF}));
    struct Case {
        RawImage::UvRect uv;
        Pixel expected;
    };
    // The uv origin is the bottom left, although the texture's rows are stored from the top. Each
    // rectangle covers exactly one texel, and the sampled pixel falls on that texel's middle,
    // clear of its neighbours: {0.5, 0.5, 0.5, 0.5} is centred on (0.75, 0.75), the green one.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f}, Pixel(0, 255, 0)},   // top right
        {{0, 0, 0.5f, 0.5f}, Pixel(0, 0, 255)},         // bottom left
        {{0.5f, 0, 0.5f, 0.5f}, Pixel(255, 255, 255)},  // bottom right
    };
    for (const Case& c : cases) {
        raw.SetUvRect(c.uv);
        EXPECT_EQ(Draw().At(540, 960), c.expected);
    }
}

TEST_F(RenderFrame, HeadlessDrawsOnlyWhenAScreenshotIsDue) {
    const auto folder = testsupport::ProcessTempFolder("render_frame_shots");
    // Starts with no folder, so a ScreenShot.png left from before cannot satisfy the checks below.
    // The test does not create it again itself.
    std::filesystem::remove_all(folder);
    E().Service<Device>().SetDataFolder(folder);
    MakeCamera({1, 0, 0, 1});
    auto& r = E().Service<Renderer>();
    Frames(5);
    EXPECT_EQ(r.Stats().framesDrawn, 0);

    bool done = false, ok = false;
    // The callback writes to locals by reference, so the frame that runs it must come before they
    // go out of scope. Keeping done apart from ok tells a callback that never ran from one that
    // reported failure.
    r.RequestScreenshot("ScreenShot.png", [&](bool success, const std::filesystem::path&) {
        done = true;
        ok = success;
    });
    EXPECT_FALSE(std::filesystem::exists(folder / "ScreenShot.png")) << "written at the end of the frame";
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.Stats().framesDrawn, 1);
    const auto png = rendertest::LoadPng(folder / "ScreenShot.png");
    ASSERT_EQ(png.width, 1080);
    ASSERT_EQ(png.height, 1920);
    EXPECT_EQ(png.At(5, 5), Pixel(255, 0, 0));
    EXPECT_FALSE(std::filesystem::exists(folder / "ScreenShot.png.part"));
    // One request pays for one drawn frame: the count stays at 1 over three more.
    Frames(3);
    EXPECT_EQ(r.Stats().framesDrawn, 1);
    std::filesystem::remove_all(folder);
}

TEST_F(RenderFrame, UnwritableScreenshotIsReportedNotCrashed) {
    const auto blocker = testsupport::ProcessTempFolder("render_frame_blocker");
    // An ordinary file stands where the screenshot's parent folder would have to be, so the write
    // fails whatever permissions the test runs with.
    std::filesystem::remove_all(blocker);
    { std::FILE* f = std::fopen(blocker.string().c_str(), "w"); std::fclose(f); }
    MakeCamera();
    // Starts as true so that a callback that is never called fails the test as well.
    bool ok = true;
    E().Service<Renderer>().RequestScreenshot(blocker / "shot.png", [&](bool success, auto&) { ok = success; });
    Frames(1);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(rendertest::LogHas(Log(), LogLevel::Error, "Screenshot: cannot write"));
    std::filesystem::remove_all(blocker);
}

}  // namespace
