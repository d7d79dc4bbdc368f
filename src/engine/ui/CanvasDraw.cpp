/*
 * Draws a canvas's enabled graphics in the order WalkCanvas visits them, switching the device's
 * clip to suit each one.
 */
#include "engine/ui/CanvasDraw.h"

#include "engine/render/RenderDevice.h"

namespace engine {

void DrawCanvas(Canvas& canvas, RenderDevice& device, Vec2 screen) {
    UiDrawContext context{device, screen, canvas.ScaleFactor(screen)};
    // Remembers whether a clip is set on the device, so it is lifted only when needed.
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
    // If the last graphic was masked, its clip would otherwise carry over to whatever is drawn
    // next.
    if (clipped) device.SetClip(std::nullopt);
}

}  // namespace engine
