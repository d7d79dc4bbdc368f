/*
 * Holds how a sprite looks in the world and hands that over when quads are collected. The setters
 * only store values and the next CollectWorldQuads reads them, so nothing needs refreshing after a
 * change. Colour and sprite can also be reached through the target interfaces, while order and
 * flips are set on this class.
 */
#pragma once
// Draws a sprite in the world at its node, tinted, in sorting order.
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/render/Targets.h"

namespace engine {

class SpriteRenderer final : public Component, public IColorTarget, public ISpriteTarget, public IWorldDrawable {
public:
    std::string_view TypeName() const override { return "SpriteRenderer"; }
    void OnEnable() override;

    std::shared_ptr<const Sprite> GetSprite() const override { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) override { sprite_ = std::move(sprite); }
    Color GetColor() const override { return color_; }
    void SetColor(Color color) override { color_ = color; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    void CollectWorldQuads(std::vector<WorldQuad>& out) const override;

private:
    // While this is null no quad is produced.
    std::shared_ptr<const Sprite> sprite_;
    Color color_ = Color::White();
    int sortingOrder_ = 0;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
