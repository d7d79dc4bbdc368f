/*
 * Turns a text into one world quad by rasterising it through the cache and wrapping the result in
 * a sprite. That sprite is kept between calls and replaced when the cache returns another texture.
 */
#include "engine/render/TextRenderer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"
#include "engine/text/FontManifest.h"

namespace engine {

void TextRenderer::OnEnable() { Engine::Current().Service<Renderer>(); }

void TextRenderer::CollectWorldQuads(std::vector<WorldQuad>& out) const {
    if (text_.empty() || color_.a <= 0) return;
    const std::shared_ptr<Font> font = font_ ? font_ : DefaultFont();
    const float scale = Engine::Current().Service<Renderer>().RasterScale();
    TextStyle style;
    // At scale 1.5, size 60 is rasterised at 90 pixels, and 150 pixels per unit keep it 0.6 units.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    style.align = align_;
    const RasterText& raster = cache_.Get(font, text_, style);
    if (!raster.texture) return;
    if (!sprite_ || sprite_->texture != raster.texture) {
        // A new sprite is made because quads handed out earlier may still share the old one.
        sprite_ = std::make_shared<Sprite>();
        sprite_->name = text_;
        sprite_->texture = raster.texture;
        sprite_->width = static_cast<float>(raster.width);
        sprite_->height = static_cast<float>(raster.height);
        sprite_->pixelsPerUnit = 100 * scale;
        sprite_->pivot = {align_ == TextAlign::Left ? 0.0f : align_ == TextAlign::Center ? 0.5f : 1.0f, 0.5f};
    }
    out.push_back({sprite_, GetNode().LocalToWorld(), color_, sortingOrder_});
}

}  // namespace engine
