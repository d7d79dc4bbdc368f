// Root canvases sorted below 0 are backdrops: drawn before the world, so world sprites show over
// them, while canvases at 0 and above still cover the world.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "support/RenderFixture.h"

namespace {

using namespace engine;
using rendertest::Pixel;

class RenderBackdrop : public testsupport::EngineTest {
protected:
    // A root canvas filled with one colour, or only its top 100 pixels.
    Canvas& MakeCanvas(const char* name, int order, Color color, bool topBarOnly = false) {
        Node* n = Node::Create(name);
        auto& c = n->AddComponent<Canvas>();
        c.SetSortingOrder(order);
        Node* fill = Node::Create("Fill", n);
        RectTransform& rt = fill->AddRect();
        rt.anchorMin = {0, topBarOnly ? 1.0f : 0.0f};
        rt.anchorMax = {1, 1};
        rt.pivot = {0.5f, 1};
        rt.sizeDelta = {0, topBarOnly ? 100.0f : 0.0f};
        fill->AddComponent<Image>().SetColor(color);
        return c;
    }
    rendertest::Frame Draw() {
        auto& r = E().Service<Renderer>();
        r.DrawNow();
        return rendertest::ReadFrame(r);
    }
};

TEST_F(RenderBackdrop, CanvasesBelowZeroDrawBehindTheWorldAndTheRestOverIt) {
    Node::Create("Main Camera")->AddComponent<Camera>().SetBackgroundColor({0, 0, 1, 1});
    auto& red = Node::Create("Red")->AddComponent<SpriteRenderer>();
    red.SetSprite(rendertest::SolidSprite(0xFF0000FF, 200, 200));  // 2 x 2 units at the centre
    red.SetSortingOrder(-20);  // even a world sprite sorted far below goes over a backdrop
    Canvas& far = MakeCanvas("Far", -5, {1, 1, 0, 1});
    Canvas& backdrop = MakeCanvas("Backdrop", -1, {0, 1, 0, 1});
    MakeCanvas("Bar", 0, {1, 1, 1, 1}, true);

    struct Case {
        const char* name;
        bool farOn, backdropOn;
        Pixel centre, corner;
    };
    const Case cases[] = {
        {"both backdrops: the higher one shows, the world over it", true, true, Pixel(255, 0, 0), Pixel(0, 255, 0)},
        {"only the far backdrop", true, false, Pixel(255, 0, 0), Pixel(255, 255, 0)},
        {"no backdrop: the camera's background", false, false, Pixel(255, 0, 0), Pixel(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        far.SetEnabled(c.farOn);
        backdrop.SetEnabled(c.backdropOn);
        const auto f = Draw();
        EXPECT_EQ(f.At(540, 960), c.centre);
        EXPECT_EQ(f.At(100, 1500), c.corner);
        EXPECT_EQ(f.At(540, 50), Pixel(255, 255, 255)) << "a canvas at 0 covers backdrops and world";
    }
}

}  // namespace
