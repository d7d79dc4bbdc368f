/*
 * Draws a text block as one textured quad. The cache rasterises the words at screen-pixel size;
 * Draw then turns the raster's size back into reference pixels to align it in the rectangle, and
 * maps its corners to the screen.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/render/RenderDevice.h"
#include "engine/text/Font.h"
#include "engine/text/FontManifest.h"

namespace engine {

void Text::Draw(UiDrawContext& context, const UiPlacement& placement) {
    if (text_.empty()) return;
    if (!font_) font_ = DefaultFont();
    const float scale = context.scaleFactor > 0 ? context.scaleFactor : 1;
    // The enum lists three columns for each row, so MiddleRight, value 5, gives column 2 and row
    // 1; reordering TextAnchor would break this.
    const int column = static_cast<int>(alignment_) % 3;
    const int row = static_cast<int>(alignment_) / 3;
    TextStyle style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    style.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    // Wrapping happens in screen pixels: a rectangle 200 wide at scale 1.5 wraps at 300. The
    // minimum of 1 keeps a collapsed rectangle from passing 0, which here means no wrapping.
    style.wrapWidth = wrap_ ? std::max(1.0f, placement.rect.Width() * scale) : 0;
    style.lineSpacing = lineSpacing_;
    lastRaster_ = cache_.Get(font_, text_, style);
    if (!lastRaster_.texture) return;
    // The block in the rectangle's space (reference pixels), by the alignment.
    const UiRect& r = placement.rect;
    const float w = lastRaster_.width / scale, h = lastRaster_.height / scale;
    const float x0 = column == 0 ? r.xMin : column == 1 ? r.Center().x - w * 0.5f : r.xMax - w;
    const float yTop = row == 0 ? r.yMax : row == 1 ? r.Center().y + h * 0.5f : r.yMin + h;
    // Whole screen pixels keep glyphs crisp when the block is not rotated or scaled.
    const Affine2D& m = placement.toScreen;
    Vec2 corners[4] = {m.Apply({x0, yTop}), m.Apply({x0 + w, yTop}), m.Apply({x0 + w, yTop - h}), m.Apply({x0, yTop - h})};
    if (m.b == 0 && m.c == 0) {
        // The upper left corner's rounding shift moves all four corners, so the quad keeps its
        // size.
        const float dx = std::round(corners[0].x) - corners[0].x, dy = std::round(corners[0].y) - corners[0].y;
        for (auto& c : corners) c = {c.x + dx, c.y + dy};
    }
    context.device.DrawQuad(lastRaster_.texture,
                            {0, 0, static_cast<float>(lastRaster_.width), static_cast<float>(lastRaster_.height)},
                            corners, DrawColor());
}

}  // namespace engine
