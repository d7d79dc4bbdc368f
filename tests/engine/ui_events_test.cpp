// Pointer routing: topmost UI element with a raycast target, then world colliders; bubbling to
// the widget; disabled buttons swallowing; clicks by path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

// Writes "<node>:down/up/click" for every pointer message it gets.
std::vector<std::string> g_events;
// All recorders write to the one list, so it shows the order of messages across nodes. lastWorld
// keeps the point of the latest message, whichever kind it was.
class Recorder final : public Component {
public:
    void OnPointerDown(const PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(const PointerEventData& d) override { Note("click", d); }
    Vec2 lastWorld{};

private:
    void Note(const char* what, const PointerEventData& d) {
        g_events.push_back(GetNode().Name() + ":" + what);
        lastWorld = d.worldPosition;
    }
};

class Routing : public testsupport::EngineTest {
protected:
    // gtest builds a new fixture for each test, but g_events is a global that outlives it. Without
    // the clear a test would also see the messages of the one before.
    Routing() { g_events.clear(); }
    Node* MakeCanvas(const char* name, int order) {
        Node* n = Node::Create(name);
        n->AddComponent<Canvas>().SetSortingOrder(order);
        return n;
    }
    // pos counts from the middle of the parent with y up, while screen points count down from the
    // top: {0, 500} on a 1080x1920 screen is centred at (540, 960 - 500) = (540, 460). The image
    // gives the pointer something to hit.
    Node* Box(const char* name, Node* parent, Vec2 size, Vec2 pos = {}) {
        Node* n = Node::Create(name, parent);
        n->AddRect().sizeDelta = size;
        n->SetLocalPosition({pos.x, pos.y, 0});
        n->AddComponent<Image>();
        return n;
    }
    // The collider is what the pointer hits, and the sprite's sorting order settles which of two
    // overlapping boxes takes the press. At 100 px per unit the 2 x 2 box covers 200 x 200 px.
    Node* WorldBox(const char* name, Vec2 at, int order) {
        Node* n = Node::Create(name);
        n->SetLocalPosition({at.x, at.y, 0});
        n->AddComponent<BoxCollider2D>().SetSize({2, 2});
        n->AddComponent<SpriteRenderer>().SetSortingOrder(order);
        n->AddComponent<Recorder>();
        return n;
    }
    void Tap(Vec2 at) {
        auto& ev = E().Service<EventSystem>();
        ev.Press(at);
        ev.Release(at);
    }
};

// The canvas order decides first, then the order of siblings. At height 460 First covers x 440 to
// 640 and Second 490 to 690, so x 560 hits both and the later Second wins, while x 460 lies on
// First alone.
TEST_F(Routing, TopmostElementTakesThePress) {
    Node* low = MakeCanvas("Low", 0);
    Node* high = MakeCanvas("High", 5);
    Box("UnderHigh", high, {400, 400})->AddComponent<Recorder>();
    Box("OverLow", low, {400, 400})->AddComponent<Recorder>();  // made later, but a lower canvas
    Node* a = Box("First", low, {200, 200}, {0, 500});
    a->AddComponent<Recorder>();
    Box("Second", low, {200, 200}, {50, 500})->AddComponent<Recorder>();  // later sibling: on top

    Tap({540, 960});
    Tap({560, 460});
    Tap({460, 460});
    EXPECT_EQ(g_events, (std::vector<std::string>{"UnderHigh:down", "UnderHigh:up", "UnderHigh:click", "Second:down",
                                                  "Second:up", "Second:click", "First:down", "First:up", "First:click"}));
}

TEST_F(Routing, OnlyRaycastTargetsCatchThePointerAndLabelsGiveItToTheirButton) {
    Node* canvas = MakeCanvas("Canvas", 0);
    Node* under = Box("Under", canvas, {400, 400});
    under->AddComponent<Recorder>();
    Node* glass = Box("Glass", canvas, {400, 400});
    // Glass is the later sibling and covers Under completely, so as a raycast target it would take
    // the first tap.
    glass->GetComponent<Image>()->SetRaycastTarget(false);
    glass->AddComponent<Recorder>();
    Node* button = Box("Button", canvas, {200, 100}, {0, 300});
    button->AddComponent<Button>();
    button->AddComponent<Recorder>();
    // With nothing on the icon to handle the message, it climbs to the parent, and the list names
    // Button.
    Box("Icon", button, {50, 50});  // an image without behaviour of its own
    Node* label = Node::Create("Label", button);
    label->AddRect().sizeDelta = {200, 100};
    label->AddComponent<Text>().SetText("Go");

    Tap({540, 960});
    Tap({540, 660});  // the icon and label sit on the button
    EXPECT_EQ(g_events, (std::vector<std::string>{"Under:down", "Under:up", "Under:click", "Button:down", "Button:up",
                                                  "Button:click"}));
}

// The button and two world boxes share the screen centre. While the button is there, even
// disabled, nothing reaches the boxes; once its node is inactive the same tap goes through to
// Front, whose order 3 beats Back's 1. Side, at x 3, is 300 px right of the centre.
TEST_F(Routing, UiBeforeWorldAndDisabledButtonsSwallowThePress) {
    auto& cam = Node::Create("Camera")->AddComponent<Camera>();
    cam.GetNode().SetLocalPosition({0, 0, -10});
    WorldBox("Back", {0, 0}, 1);
    WorldBox("Front", {0, 0}, 3);
    WorldBox("Side", {3, 0}, 0);
    Node* canvas = MakeCanvas("Canvas", 0);
    Node* b = Box("Pause", canvas, {200, 200});
    auto& button = b->AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    button.SetInteractable(false);
    Tap({540, 960});
    EXPECT_TRUE(g_events.empty()) << "the disabled button took it";
    EXPECT_EQ(clicks, 0);

    b->SetActive(false);
    Tap({540, 960});
    Tap({540 + 300, 960});
    ASSERT_EQ(g_events, (std::vector<std::string>{"Front:down", "Front:up", "Front:click", "Side:down", "Side:up",
                                                  "Side:click"}));
}

TEST_F(Routing, WorldPressCarriesTheWorldPoint) {
    Node::Create("Camera")->AddComponent<Camera>();
    Node* box = WorldBox("Tap", {0, -3}, 0);
    // (590 - 540) / 100 = 0.5 and (960 - 1260) / 100 = -3. There is no release, so lastWorld comes
    // from the down message.
    E().Service<EventSystem>().Press({590, 1260});  // 0.5 right, 3 down
    ASSERT_EQ(g_events, (std::vector<std::string>{"Tap:down"}));
    const Vec2 w = box->GetComponent<Recorder>()->lastWorld;
    EXPECT_NEAR(w.x, 0.5f, 1e-4);
    EXPECT_NEAR(w.y, -3, 1e-4);
}

// A path names the nodes from the root down, and a world node without a parent goes by its name
// alone. Start is centred at (240, 1660) and Tub at (740, 560). The panel fills the screen but has
// no image, so it does not keep the press from Tub.
TEST_F(Routing, ClickByPathPressesAtTheCentreOfTheNode) {
    Node::Create("Camera")->AddComponent<Camera>();
    WorldBox("Tub", {2, 4}, 0);
    Node* canvas = MakeCanvas("Canvas", 0);
    Node* panel = Node::Create("Panel", canvas);
    panel->AddRect().sizeDelta = {1080, 1920};
    Box("Start", panel, {100, 100}, {-300, -700})->AddComponent<Recorder>();
    auto& ev = E().Service<EventSystem>();
    EXPECT_TRUE(ev.ClickNode("Canvas/Panel/Start"));
    EXPECT_TRUE(ev.ClickNode("Tub"));
    EXPECT_EQ(g_events, (std::vector<std::string>{"Start:down", "Start:up", "Start:click", "Tub:down", "Tub:up",
                                                  "Tub:click"}));
    g_events.clear();
    // The three misses are a wrong last name, a wrong root, and a child looked for below a node
    // that has none.
    for (const char* missing : {"Canvas/Panel/Stop", "Nothing", "Canvas/Panel/Start/Deeper"}) {
        EXPECT_FALSE(ev.ClickNode(missing));
        EXPECT_TRUE(Log().Contains(LogLevel::Warning, std::string("EventSystem: no active node '") + missing + "' to click"));
    }
    // Start itself is still switched on; its inactive parent is enough to make the path fail.
    panel->SetActive(false);
    EXPECT_FALSE(ev.ClickNode("Canvas/Panel/Start"));
    EXPECT_TRUE(g_events.empty());
}

TEST_F(Routing, PlatformEventsReachTheEventSystemInTheFrame) {
    Node* canvas = MakeCanvas("Canvas", 0);
    Box("Target", canvas, {100, 100})->AddComponent<Recorder>();
    // static_cast checks nothing at run time, so the fixture's engine has to be running on a
    // HeadlessPlatform. An injected event is handled by the frame that follows, and the click
    // arrives together with the up.
    auto& platform = static_cast<HeadlessPlatform&>(E().platform());
    platform.Inject({PlatformEvent::Type::PointerDown, {540, 960}});
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Target:down"}));
    platform.Inject({PlatformEvent::Type::PointerUp, {540, 960}});
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Target:down", "Target:up", "Target:click"}));
}

}  // namespace
