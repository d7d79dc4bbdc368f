#pragma once
// Routes pointer input. A press goes to the topmost UI element that catches the pointer (root
// canvases by sorting order, then drawing order inside a canvas, clipped by masks); when no UI
// element is under the pointer, to the world collider under it through the main camera.
//
// The event reaches every component of the receiving node: the hit node itself, or, when that
// node holds only passive parts (graphics, canvas parts), the nearest ancestor that holds more
// (an icon inside a button gives the press to the button). Up goes to the node that took the
// down; click follows when the pointer comes up over that same node. Once a held pointer starts
// a drag of a scroll view or slider, the press is cancelled (up, no click) and the drag goes on.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Engine;
class Node;
class Component;

class EventSystem {
public:
    explicit EventSystem(Engine& engine);

    struct Hit {
        Node* node = nullptr;  // the node hit (a graphic's or a collider's)
        bool ui = false;
        Vec2 world{};
    };
    // What is under a screen point.
    Hit Raycast(Vec2 screen);
    // The node that would receive an event for that hit.
    static Node* Receiver(Node* hit);

    // ---- input ----
    void Press(Vec2 screen, int pointerId = 0);
    void Release(Vec2 screen, int pointerId = 0);
    void Move(Vec2 screen, int pointerId = 0);
    void Scroll(Vec2 screen, float steps);
    // Presses and releases at the centre of the node's rectangle (UI) or collider (world).
    // `path` is "Root/child/grandchild" from a root of the loaded scenes. False, with a warning
    // in the log, when no active node has that path.
    bool ClickNode(std::string_view path);
    // The screen point at the centre of a node's rectangle or collider.
    bool NodeScreenCenter(Node& node, Vec2& screen);
    // Finds an active node by "Root/child" path in the loaded scenes.
    Node* FindByPath(std::string_view path);

    // Screen pixels a held pointer moves before it becomes a drag.
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float px) { dragThreshold_ = px; }
    // The node that holds the press of this pointer (null when none).
    Node* PressedNode(int pointerId) const;

private:
    struct PointerState {
        int id = 0;
        bool down = false;
        Vec2 pressPosition{}, lastPosition{};
        Vec2 world{};
        Ref<Node> press;
        Ref<Component> drag;
        bool dragging = false;
    };
    PointerState& State(int pointerId);
    void ProcessInput();
    Hit RaycastUi(Vec2 screen);
    Hit RaycastWorld(Vec2 screen);
    void Deliver(Node* node, const std::function<void(Component&)>& fn);

    Engine& engine_;
    std::vector<PointerState> pointers_;
    float dragThreshold_ = 10;
};

}  // namespace engine
