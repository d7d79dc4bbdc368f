/*
 * Turns anchors, sizes and pivots into a rectangle in each node's own space plus a transform to
 * screen pixels. ComputePlacement climbs to the root canvas, starts there with CanvasRootPlacement
 * and applies LayoutChild on the way back down. Nothing is cached, so each call sees the current
 * node positions.
 */
#include "engine/ui/RectLayout.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UiPlacement::ScreenCorners(Vec2 out[4]) const {
    out[0] = toScreen.Apply({rect.xMin, rect.yMax});
    out[1] = toScreen.Apply({rect.xMax, rect.yMax});
    out[2] = toScreen.Apply({rect.xMax, rect.yMin});
    out[3] = toScreen.Apply({rect.xMin, rect.yMin});
}

bool UiPlacement::ScreenToLocal(Vec2 screen, Vec2& local) const {
    Affine2D inverse;
    if (!toScreen.Inverse(inverse)) return false;
    local = inverse.Apply(screen);
    return true;
}

UiPlacement CanvasRootPlacement(Vec2 screen, float scaleFactor) {
    if (scaleFactor <= 0) scaleFactor = 1;
    UiPlacement p;
    // The negative y scale flips y-up into y-down, and the offset puts the origin mid-screen. At
    // 1920x1080 and factor 2 the top-right corner (480, 270) lands on (1920, 0).
    p.toScreen = Affine2D{scaleFactor, 0, 0, -scaleFactor, screen.x * 0.5f, screen.y * 0.5f};
    const float hw = screen.x / scaleFactor * 0.5f, hh = screen.y / scaleFactor * 0.5f;
    p.rect = {-hw, -hh, hw, hh};
    return p;
}

UiPlacement LayoutChild(const Node& node, const UiPlacement& parent) {
    UiPlacement p;
    const Vec3 pos = node.LocalPosition();
    const Vec3 scale = node.LocalScale();
    const RectTransform* rt = node.Rect();
    if (!rt) {
        // A plain node inside a canvas: a point at its local position.
        p.toScreen = parent.toScreen * Affine2D::FromTRS(pos.xy(), node.LocalRotation(), scale.xy());
        // The rectangle stays zero-sized, so the anchors of any child meet at this node's origin.
        return p;
    }
    const UiRect& pr = parent.rect;
    const Vec2 aMin{pr.xMin + pr.Width() * rt->anchorMin.x, pr.yMin + pr.Height() * rt->anchorMin.y};
    const Vec2 aMax{pr.xMin + pr.Width() * rt->anchorMax.x, pr.yMin + pr.Height() * rt->anchorMax.y};
    // Anchors 0 to 1 in a 400-wide parent with sizeDelta -20 give 380; a pivot of 0.5 then puts
    // the rectangle at -190 to 190.
    const Vec2 size{aMax.x - aMin.x + rt->sizeDelta.x, aMax.y - aMin.y + rt->sizeDelta.y};
    const Vec2 anchorPoint{Lerp(aMin.x, aMax.x, rt->pivot.x), Lerp(aMin.y, aMax.y, rt->pivot.y)};
    const Vec2 pivotAt{anchorPoint.x + pos.x, anchorPoint.y + pos.y};
    p.toScreen = parent.toScreen * Affine2D::FromTRS(pivotAt, node.LocalRotation(), scale.xy());
    p.rect = {-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x * (1 - rt->pivot.x), size.y * (1 - rt->pivot.y)};
    return p;
}

bool ComputePlacement(const Node& node, Vec2 screen, UiPlacement& out) {
    // From the root canvas down, by recursion: no list to allocate on every call.
    if (auto* c = node.GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        out = CanvasRootPlacement(screen, c->ScaleFactor(screen));
        return true;
    }
    UiPlacement parent;
    // Running out of parents means no root canvas; `out` is then left unwritten.
    if (!node.Parent() || !ComputePlacement(*node.Parent(), screen, parent)) return false;
    out = LayoutChild(node, parent);
    return true;
}

void ScreenBounds(const UiPlacement& p, float& x0, float& y0, float& x1, float& y1) {
    Vec2 c[4];
    p.ScreenCorners(c);
    x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
}

}  // namespace engine
