#pragma once
// Walks a root canvas's tree in drawing order (parents before children, siblings in order),
// with each node's placement and the clip of the masks above it.
#include <algorithm>
#include <optional>

#include "engine/core/Node.h"
#include "engine/math/Vec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class RenderDevice;

// A clip box in screen pixels.
struct ScreenClip {
    float x0, y0, x1, y1;
    bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

namespace detail {
template <class Visit>
void WalkUi(Node& node, const UiPlacement& placement, std::optional<ScreenClip> clip, Visit& visit) {
    visit(node, placement, clip);
    if (node.ChildCount() == 0) return;
    if (auto* mask = node.GetComponent<RectMask>(); mask && mask->IsActiveAndEnabled()) {
        ScreenClip own{};
        ScreenBounds(placement, own.x0, own.y0, own.x1, own.y1);
        if (clip) own = {std::max(own.x0, clip->x0), std::max(own.y0, clip->y0), std::min(own.x1, clip->x1),
                         std::min(own.y1, clip->y1)};
        clip = own;
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = *node.Child(i);
        if (!child.ActiveInHierarchy() || child.IsDestroyed()) continue;
        if (auto* nested = child.GetComponent<Canvas>(); nested && !nested->Enabled()) continue;
        WalkUi(child, LayoutChild(child, placement), clip, visit);
    }
}
}  // namespace detail

// Calls visit(node, placement, clip) for the live nodes under the canvas; a nested canvas that
// is disabled hides its subtree.
template <class Visit>
void WalkCanvas(Canvas& canvas, Vec2 screen, Visit&& visit) {
    Node& root = canvas.GetNode();
    if (!root.ActiveInHierarchy()) return;
    detail::WalkUi(root, CanvasRootPlacement(screen, canvas.ScaleFactor(screen)), std::nullopt, visit);
}

// Draws the canvas's graphics.
void DrawCanvas(Canvas& canvas, RenderDevice& device, Vec2 screen);

}  // namespace engine
