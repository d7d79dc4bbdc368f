/*
 * Ties a canvas to the renderer and event services and computes the factor from reference pixels
 * to screen pixels.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasDraw.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Canvas::OnEnable() {
    Engine::Current().Service<Renderer>();
    Engine::Current().Service<EventSystem>();
}

void Canvas::DrawScreen(RenderDevice& device, Vec2 screen) { DrawCanvas(*this, device, screen); }

bool Canvas::IsRootCanvas() const {
    // The mere presence of a canvas above counts, even a disabled one.
    for (const Node* n = GetNode().Parent(); n; n = n->Parent())
        if (n->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::ScaleFactor(Vec2 screen) const {
    if (auto* scaler = GetNode().GetComponent<CanvasScaler>()) return scaler->ScaleFactor(screen);
    return 1;
}

float CanvasScaler::ScaleWithScreenSize(Vec2 screen, Vec2 reference, float match) {
    // A logarithm needs positive sizes, so anything else falls back to no scaling.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // Blending logarithms treats doubling and halving alike: a 2160x1920 screen against 1080x1920
    // at match 0.5 has logs 1 and 0, giving 2^0.5, about 1.41.
    return std::exp2(Lerp(logW, logH, match));
}

float CanvasScaler::ScaleFactor(Vec2 screen) const {
    return mode_ == ScaleMode::ScaleWithScreenSize ? ScaleWithScreenSize(screen, reference_, match_) : constant_;
}

}  // namespace engine
