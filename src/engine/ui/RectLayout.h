#pragma once
// Rect layout of UI nodes. A canvas's root rectangle is the screen divided by the canvas's
// scale factor, centred on the origin, y up, in reference pixels. A child's rectangle comes from
// its RectTransform: anchors in the parent's rectangle, size (sizeDelta added to the anchors'
// span), pivot, and the node's local position as the pivot's offset from the anchors' point.
#include "engine/math/Affine2D.h"
#include "engine/math/Vec.h"

namespace engine {

class Node;
struct RectTransform;

// A rectangle in a node's own space (origin at its pivot, y up).
struct UiRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float Width() const { return xMax - xMin; }
    float Height() const { return yMax - yMin; }
    Vec2 Center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

// A node's rectangle and the transform from its own space to screen pixels (origin top-left).
struct UiPlacement {
    Affine2D toScreen;
    UiRect rect;
    // The rectangle's corners on screen: top-left, top-right, bottom-right, bottom-left.
    void ScreenCorners(Vec2 out[4]) const;
    // The screen point in the node's own space; false when the node is scaled to nothing.
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;
    Vec2 ScreenCenter() const { return toScreen.Apply(rect.Center()); }
};

// The placement of a canvas's root on a screen of that size.
UiPlacement CanvasRootPlacement(Vec2 screen, float scaleFactor);
// The placement of `node` inside its parent's placement.
UiPlacement LayoutChild(const Node& node, const UiPlacement& parent);
// The node's placement, laid out from its root canvas down; false when it is not under a canvas.
bool ComputePlacement(const Node& node, Vec2 screen, UiPlacement& out);
// Axis-aligned screen box around a placement's rectangle.
void ScreenBounds(const UiPlacement& p, float& x0, float& y0, float& x1, float& y1);

}  // namespace engine
