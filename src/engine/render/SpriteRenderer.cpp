/*
 * Turns the component's sprite, tint and flips into at most one world quad per call.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

void SpriteRenderer::OnEnable() { Engine::Current().Service<Renderer>(); }

void SpriteRenderer::CollectWorldQuads(std::vector<WorldQuad>& out) const {
    if (!sprite_ || color_.a <= 0) return;
    Affine2D m = GetNode().LocalToWorld();
    // The flip acts before the node's transform, so it mirrors the sprite about its pivot.
    if (flipX_ || flipY_) m = m * Affine2D::FromTRS({0, 0}, 0, {flipX_ ? -1.0f : 1.0f, flipY_ ? -1.0f : 1.0f});
    out.push_back({sprite_, m, color_, sortingOrder_});
}

}  // namespace engine
