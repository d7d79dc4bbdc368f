#pragma once
// Walks a root canvas's tree in drawing order (parents before children, siblings in order),
// with each node's placement and the clip of the masks above it.
#include <functional>
#include <optional>

#include "engine/math/Vec.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class Canvas;
class Node;
class RenderDevice;

// A clip box in screen pixels.
struct ScreenClip {
    float x0, y0, x1, y1;
    bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

using CanvasVisitor = std::function<void(Node& node, const UiPlacement& placement, const std::optional<ScreenClip>& clip)>;
// Visits the live nodes under the canvas; a nested canvas that is disabled hides its subtree.
void WalkCanvas(Canvas& canvas, Vec2 screen, const CanvasVisitor& visit);
// Draws the canvas's graphics.
void DrawCanvas(Canvas& canvas, RenderDevice& device, Vec2 screen);

}  // namespace engine
