/*
 * Converts between world units and screen pixels around the camera node's position, and finds the
 * running camera.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

void Camera::OnEnable() { Engine::Current().Service<Renderer>(); }

// With size 9.6 on a 1080 x 1920 screen and the camera at (0, 0), world (1, 2) lands on pixel
// (640, 760).
Vec2 Camera::WorldToScreen(Vec2 world, Vec2 screen) const {
    const Vec3 c = GetNode().Position();
    const float ppu = PixelsPerUnit(screen);
    return {screen.x * 0.5f + (world.x - c.x) * ppu, screen.y * 0.5f - (world.y - c.y) * ppu};
}

Vec2 Camera::ScreenToWorld(Vec2 pixel, Vec2 screen) const {
    const Vec3 c = GetNode().Position();
    const float ppu = PixelsPerUnit(screen);
    return {c.x + (pixel.x - screen.x * 0.5f) / ppu, c.y - (pixel.y - screen.y * 0.5f) / ppu};
}

Camera* Camera::Main() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    // The predicate accepts only cameras, which makes the static_cast valid.
    return static_cast<Camera*>(e->scenes().FindFirstActive([](Component& c) {
        return dynamic_cast<Camera*>(&c) != nullptr && c.IsActiveAndEnabled();
    }));
}

}  // namespace engine
