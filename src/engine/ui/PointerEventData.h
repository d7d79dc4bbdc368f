#pragma once
// What a pointer event tells the component it reaches: which pointer, where (screen pixels,
// origin top-left), where it went down, and for world targets the point in world units.
#include "engine/math/Vec.h"

namespace engine {

class Node;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{};       // screen pixels now
    Vec2 pressPosition{};  // screen pixels where it went down
    Vec2 delta{};          // screen pixels moved since the last event of this pointer
    Vec2 worldPosition{};  // world units, when the target is a world collider
    float scrollDelta = 0; // wheel steps, positive away from the user
    bool dragging = false;
    Node* pointerPress = nullptr;  // the node that took the press
    Node* target = nullptr;        // the node this event is delivered to
};

// Widgets that follow a held pointer (scroll views, sliders).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}
    // True to start dragging at once instead of after the pointer has moved a little.
    virtual bool DragsAtOnce() const { return false; }
};

// Widgets that take the mouse wheel.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData&) = 0;
};

}  // namespace engine
