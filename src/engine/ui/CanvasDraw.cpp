#include "engine/ui/CanvasDraw.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

void Walk(Node& node, const UiPlacement& placement, std::optional<ScreenClip> clip, const CanvasVisitor& visit) {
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
        Walk(child, LayoutChild(child, placement), clip, visit);
    }
}

}  // namespace

void WalkCanvas(Canvas& canvas, Vec2 screen, const CanvasVisitor& visit) {
    Node& root = canvas.GetNode();
    if (!root.ActiveInHierarchy()) return;
    Walk(root, CanvasRootPlacement(screen, canvas.ScaleFactor(screen)), std::nullopt, visit);
}

void DrawCanvas(Canvas& canvas, RenderDevice& device, Vec2 screen) {
    UiDrawContext context{device, screen, canvas.ScaleFactor(screen)};
    bool clipped = false;
    WalkCanvas(canvas, screen, [&](Node& node, const UiPlacement& placement, const std::optional<ScreenClip>& clip) {
        for (auto& c : node.Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->IsActiveAndEnabled()) continue;
            if (clip) {
                device.SetClip(PixelRect{clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0});
                clipped = true;
            } else if (clipped) {
                device.SetClip(std::nullopt);
                clipped = false;
            }
            g->Draw(context, placement);
        }
    });
    if (clipped) device.SetClip(std::nullopt);
}

}  // namespace engine
