#pragma once
// A UI image: a sprite stretched over its node's rectangle (or fitted inside it, keeping the
// sprite's shape, with preserveAspect), tinted by its colour. Without a sprite it fills the
// rectangle with the colour.
#include <memory>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic, public ISpriteTarget {
public:
    std::string_view TypeName() const override { return "Image"; }

    std::shared_ptr<const Sprite> GetSprite() const override { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) override { sprite_ = std::move(sprite); }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }
    // Sizes the node's rectangle to the sprite's size in reference pixels.
    void SetNativeSize();

    // The rectangle the sprite covers inside `rect`.
    UiRect DrawnRect(const UiRect& rect) const;
    void Draw(UiDrawContext& context, const UiPlacement& placement) override;

private:
    std::shared_ptr<const Sprite> sprite_;
    bool preserveAspect_ = false;
};

// A UI image straight from a texture, with the part of it shown as a uv rectangle in 0..1
// (x, y from the texture's bottom-left, width, height).
class RawImage final : public Graphic {
public:
    std::string_view TypeName() const override { return "RawImage"; }

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    struct UvRect {
        float x = 0, y = 0, w = 1, h = 1;
    };
    UvRect GetUvRect() const { return uv_; }
    void SetUvRect(UvRect uv) { uv_ = uv; }

    void Draw(UiDrawContext& context, const UiPlacement& placement) override;

private:
    std::shared_ptr<Texture> texture_;
    UvRect uv_;
};

}  // namespace engine
