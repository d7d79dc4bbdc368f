// Widget behaviour: scaler maths, rect layout, slider range, button states, scroll movement types.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

// Builds a node with a laid-out rectangle; the defaults anchor it to the parent's centre. Where
// the anchors coincide, size is the size itself; where they lie apart, it is added to the span
// between them, so {0, 0} with anchors {0, 0} and {1, 1} fills the parent. pos places the pivot
// relative to the anchors, y up. The parent may be null, as in the maths tests.
Node* UiNode(const char* name, Node* parent, Vec2 size, Vec2 pos = {}, Vec2 anchorMin = {0.5f, 0.5f},
             Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    Node* n = Node::Create(name, parent);
    RectTransform& rt = n->AddRect();
    rt.sizeDelta = size;
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    n->SetLocalPosition({pos.x, pos.y, 0});
    return n;
}

TEST(CanvasScalerMaths, ScaleWithScreenSizeBlendsWidthAndHeight) {
    struct Case {
        Vec2 screen, reference;
        float match, expected;
    };
    // The scale is (width ratio)^(1 - match) x (height ratio)^match. For 1080x2340 against
    // 1080x1920 the ratios are 1 and 1.21875, so a match of 0.5 gives sqrt(1.21875), about 1.104.
    const Case cases[] = {
        {{1080, 1920}, {1080, 1920}, 0, 1},
        {{540, 960}, {1080, 1920}, 0.5f, 0.5f},
        {{1080, 2340}, {1080, 1920}, 0, 1},                     // width decides
        {{1080, 2340}, {1080, 1920}, 1, 2340.0f / 1920.0f},     // height decides
        {{1080, 2340}, {1080, 1920}, 0.5f, std::sqrt(2340.0f / 1920.0f)},  // geometric blend
        {{1440, 1920}, {1440, 1920}, 0, 1},
        {{720, 1280}, {1150, 2300}, 0, 720.0f / 1150.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(c.screen, c.reference, c.match), c.expected, 1e-4)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST(RectLayoutMaths, AnchorsPivotAndPositionPlaceTheRectangle) {
    const UiPlacement root = CanvasRootPlacement({1080, 1920}, 1);
    struct Case {
        const char* what;
        Vec2 size, pos, aMin, aMax, pivot;
        float left, top, right, bottom;  // screen pixels
    };
    // Anchors and pivots have y 1 at the top, while the expected pixels count down from the top.
    // Offset up-right: the centre moves from (540, 960) to (550, 940), so the 100 x 50 box spans
    // 500 to 600 and 915 to 965. With margins: a size of -40 on stretched anchors takes 20 off
    // each side.
    const Case cases[] = {
        {"centred", {100, 50}, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 490, 935, 590, 985},
        {"offset up-right", {100, 50}, {10, 20}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 500, 915, 600, 965},
        {"top-left corner, pivot top-left", {200, 100}, {0, 0}, {0, 1}, {0, 1}, {0, 1}, 0, 0, 200, 100},
        {"stretched across the top", {0, 100}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1}, 0, 0, 1080, 100},
        {"stretched with margins", {-40, -40}, {0, 0}, {0, 0}, {1, 1}, {0.5f, 0.5f}, 20, 20, 1060, 1900},
    };
    for (const Case& c : cases) {
        // There is no fixture here, so each case makes its own Engine before the node and keeps it
        // alive through the checks.
        Engine e;
        Node* n = UiNode("n", nullptr, c.size, c.pos, c.aMin, c.aMax, c.pivot);
        const UiPlacement p = LayoutChild(*n, root);
        float x0, y0, x1, y1;
        ScreenBounds(p, x0, y0, x1, y1);
        EXPECT_NEAR(x0, c.left, 0.01) << c.what;
        EXPECT_NEAR(y0, c.top, 0.01) << c.what;
        EXPECT_NEAR(x1, c.right, 0.01) << c.what;
        EXPECT_NEAR(y1, c.bottom, 0.01) << c.what;
    }
}

TEST(ImageMaths, PreserveAspectFitsTheSpriteInsideItsRectangle) {
    Engine e;
    Node* n = UiNode("Image", nullptr, {400, 100});
    auto& image = n->AddComponent<Image>();
    auto sprite = std::make_shared<Sprite>();
    sprite->width = 200;
    sprite->height = 100;  // 2:1
    image.SetSprite(sprite);
    struct Case {
        UiRect rect;
        bool preserve;
        UiRect expected;
    };
    // The rectangles are relative to the pivot at (0, 0). 400 x 100 is wider than 2:1, so the
    // width becomes 100 x 2 = 200, split evenly about a centred pivot or kept at 0 for a
    // bottom-left one. 100 x 200 is taller, so the height becomes 100 / 2 = 50.
    const Case cases[] = {
        {{-200, -50, 200, 50}, false, {-200, -50, 200, 50}},  // stretched
        {{-200, -50, 200, 50}, true, {-100, -50, 100, 50}},   // too wide: narrowed about the pivot
        {{0, 0, 400, 100}, true, {0, 0, 200, 100}},           // pivot bottom-left keeps that corner
        {{-50, -100, 50, 100}, true, {-50, -25, 50, 25}},     // too tall: lowered
    };
    for (const Case& c : cases) {
        image.SetPreserveAspect(c.preserve);
        const UiRect r = image.DrawnRect(c.rect);
        EXPECT_FLOAT_EQ(r.xMin, c.expected.xMin);
        EXPECT_FLOAT_EQ(r.yMin, c.expected.yMin);
        EXPECT_FLOAT_EQ(r.xMax, c.expected.xMax);
        EXPECT_FLOAT_EQ(r.yMax, c.expected.yMax);
    }
    // The sprite is changed after it was handed over, and the image sees the change because both
    // share the one object. Its native size is 200 x 100 / 200 = 100 by 100 x 100 / 200 = 50.
    sprite->pixelsPerUnit = 200;  // drawn at twice the reference scale
    image.SetNativeSize();
    EXPECT_EQ(n->Rect()->sizeDelta, (Vec2{100, 50}));
}

// The canvas is the common root of the widget tests. Scrolling derives from this class and relies
// on canvas_ being set before its own constructor body runs.
class Widgets : public testsupport::EngineTest {
protected:
    Widgets() {
        canvas_ = Node::Create("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    Node* canvas_;
};

TEST_F(Widgets, SliderKeepsItsValueInRangeAndMovesTheFill) {
    Node* sliderNode = UiNode("Slider", canvas_, {400, 40});
    // Area and fill are both stretched over their parents, so the slider can show its value by
    // moving the fill's anchorMax.x alone: 0.25 leaves the fill a quarter of the area's width.
    Node* area = UiNode("Fill Area", sliderNode, {0, 0}, {}, {0, 0}, {1, 1});
    Node* fill = UiNode("Fill", area, {0, 0}, {}, {0, 0}, {1, 1});
    auto& s = sliderNode->AddComponent<Slider>();
    s.SetFillRect(fill);
    std::vector<float> told;
    s.onValueChanged.Add([&](float v) { told.push_back(v); });

    struct Case {
        float set, expected;
    };
    // The order of the cases matters for the list of told values. NaN comes right after the 0 that
    // -0.5 was clamped to and also ends as 0, so it adds no entry; 1.01 then goes back up to 1 and
    // does. A plain clamp by comparisons would let NaN through.
    for (const Case& c : {Case{0.25f, 0.25f}, Case{1.5f, 1}, Case{-0.5f, 0}, Case{std::nanf(""), 0}, Case{1.01f, 1}}) {
        s.SetValue(c.set);
        EXPECT_FLOAT_EQ(s.Value(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(fill->Rect()->anchorMax.x, c.expected);
    }
    EXPECT_EQ(told, (std::vector<float>{0.25f, 1, 0, 1})) << "only changes are told";

    s.SetWholeNumbers(true);
    s.SetRange(0, 10);
    // Whole numbers round to the nearest, so 3.6 becomes 4, and 4 of 10 is 0.4.
    s.SetValue(3.6f);
    EXPECT_FLOAT_EQ(s.Value(), 4);
    EXPECT_FLOAT_EQ(s.NormalizedValue(), 0.4f);
}

TEST_F(Widgets, SliderFollowsThePointerOnlyWhenInteractable) {
    Node* sliderNode = UiNode("Slider", canvas_, {400, 40});  // x 340..740 on screen
    sliderNode->AddComponent<Image>();
    auto& s = sliderNode->AddComponent<Slider>();
    auto& events = E().Service<EventSystem>();
    // The press alone already sets the value: (440 - 340) / 400 = 0.25.
    events.Press({440, 960});
    EXPECT_NEAR(s.Value(), 0.25f, 1e-3);
    events.Move({640, 960});
    EXPECT_NEAR(s.Value(), 0.75f, 1e-3);
    // The pointer has left the slider, whose right end is at 740, but the press still holds it, so
    // the value goes on to the end of the range.
    events.Move({900, 960});
    EXPECT_FLOAT_EQ(s.Value(), 1);
    events.Release({900, 960});
    s.SetInteractable(false);
    // Pressing at the left end would give 0 if the slider still followed, so an unchanged 1 shows
    // that it does not.
    events.Press({340, 960});
    events.Release({340, 960});
    EXPECT_FLOAT_EQ(s.Value(), 1);
}

TEST_F(Widgets, ButtonClicksInOrderTintsWhenPressedAndIgnoresWhenNotInteractable) {
    Node* b = UiNode("Button", canvas_, {200, 100});
    auto& image = b->AddComponent<Image>();
    auto& button = b->AddComponent<Button>();
    std::vector<int> calls;
    button.onClick.Add([&] { calls.push_back(1); });
    button.onClick.Add([&] { calls.push_back(2); });
    auto& events = E().Service<EventSystem>();

    // No frame runs between the press and the check, so the tint has to change at once. The same
    // goes for the release and for SetInteractable below.
    events.Press({540, 960});
    EXPECT_EQ(image.Tint(), button.PressedColor());
    events.Release({540, 960});
    EXPECT_EQ(image.Tint(), button.NormalColor());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    events.Press({540, 960});
    events.Release({100, 100});  // released elsewhere: no click
    EXPECT_EQ(calls.size(), 2u);

    button.SetInteractable(false);
    EXPECT_EQ(image.Tint(), button.DisabledColor());
    events.Press({540, 960});
    events.Release({540, 960});
    EXPECT_EQ(calls.size(), 2u);

    // Interactable is switched back on first, so that the disabled component alone accounts for
    // the missing click.
    button.SetInteractable(true);
    button.SetEnabled(false);
    events.Press({540, 960});
    events.Release({540, 960});
    EXPECT_EQ(calls.size(), 2u) << "a disabled component does nothing";
}

// The viewport is centred on the screen and spans y 760 to 1160. The content's local y is 0 with
// the list at its top and grows as it scrolls on, up to 1000 - 400 = 600 at the end.
class Scrolling : public Widgets {
protected:
    // A 400 px viewport over 1000 px of content, top-aligned.
    Scrolling() {
        Node* view = UiNode("Scroll View", canvas_, {300, 400});
        view->AddComponent<Image>();
        view->AddComponent<RectMask>();
        content_ = UiNode("Content", view, {0, 1000}, {}, {0, 1}, {1, 1}, {0.5f, 1});
        scroll_ = &view->AddComponent<ScrollRect>();
        scroll_->SetContent(content_);
        // Without inertia the content does not coast on after a release, so the tests can compare
        // its position with the drag distance.
        scroll_->SetInertia(false);
    }
    float ContentY() const { return content_->LocalPosition().y; }
    // Presses on the viewport's centre line and moves in four equal steps, the last one landing on
    // toY. With release false the pointer stays down and the caller has to release it.
    void Drag(float fromY, float toY, bool release = true) {
        auto& events = E().Service<EventSystem>();
        events.Press({540, fromY});
        for (int i = 1; i <= 4; ++i) events.Move({540, fromY + (toY - fromY) * i / 4});
        if (release) events.Release({540, toY});
    }
    Node* content_;
    ScrollRect* scroll_;
};

TEST_F(Scrolling, ClampedStopsAtTheEnds) {
    scroll_->SetMovementType(ScrollRect::MovementType::Clamped);
    Drag(1000, 800);  // pointer up: content scrolls up by 200
    EXPECT_NEAR(ContentY(), 200, 0.5);
    Drag(1000, 300);  // far past the end: 600 is as far as it goes
    EXPECT_NEAR(ContentY(), 600, 0.5);
    EXPECT_FLOAT_EQ(scroll_->OutOfBounds(), 0);
    // The pull starts from the clamped 600, not from the 900 the last drag asked for: 600 - 300 =
    // 300.
    Drag(800, 1100, false);  // pulled down past the top while held
    EXPECT_NEAR(ContentY(), 300, 0.5);
    E().Service<EventSystem>().Release({540, 1100});
    Drag(800, 1150);  // 350 down from 300: stops at the top
    EXPECT_NEAR(ContentY(), 0, 0.5);
}

TEST_F(Scrolling, ElasticStretchesWithResistanceAndSpringsBack) {
    scroll_->SetMovementType(ScrollRect::MovementType::Elastic);
    Drag(800, 1000, false);  // pulled 200 px down past the top
    const float stretched = ContentY();
    EXPECT_LT(stretched, 0) << "past the top";
    EXPECT_GT(stretched, -200) << "with resistance";
    E().Service<EventSystem>().Release({540, 1000});
    // The scroll view is stepped directly, without engine frames: 30 steps of 1/60 s make the half
    // second.
    for (int i = 0; i < 30; ++i) scroll_->Step(1.0f / 60);
    EXPECT_NEAR(ContentY(), 0, 1) << "back within half a second";
    // The content comes back from below 0, so a value above 0 would mean the spring had carried it
    // past the top edge.
    EXPECT_LE(ContentY(), 1e-3) << "no overshoot into the list";
}

TEST_F(Scrolling, WheelScrollsAndClampedWheelStaysInside) {
    scroll_->SetMovementType(ScrollRect::MovementType::Clamped);
    auto& events = E().Service<EventSystem>();
    // A negative wheel step raises the content's y, a positive one lowers it. The 50 steps back
    // are far more than the 2 forward, so they end at the clamp.
    events.Scroll({540, 960}, -2);  // towards the user: further down the list
    EXPECT_NEAR(ContentY(), 2 * scroll_->ScrollSensitivity(), 0.5);
    events.Scroll({540, 960}, 50);
    EXPECT_NEAR(ContentY(), 0, 0.5);
    // The normalized position runs against the content's y: 1 is the top of the list (y 0) and 0
    // its end (y 600).
    EXPECT_FLOAT_EQ(scroll_->VerticalNormalizedPosition(), 1);
    scroll_->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(ContentY(), 600, 0.5);
}

TEST_F(Scrolling, DraggingAListCancelsThePressOfTheButtonUnderIt) {
    Node* item = UiNode("Item", content_, {200, 100}, {0, 350});
    item->AddComponent<Image>();
    auto& button = item->AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    auto& events = E().Service<EventSystem>();
    // Content spans 760..1760 on screen (its top at the viewport's top), centre 1260.
    const float itemY = 1260 - 350;
    events.Press({540, itemY});
    events.Release({540, itemY});
    EXPECT_EQ(clicks, 1);
    // The content follows the pointer, so the button is still under it at the release. It is the
    // drag that cancels the click, not the place where the pointer went up.
    Drag(itemY, itemY - 100);
    EXPECT_EQ(clicks, 1) << "a drag is not a click";
    EXPECT_FALSE(button.IsPressed());
}

}  // namespace
