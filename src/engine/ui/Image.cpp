/*
 * Draws a sprite or a raw texture as one quad over a node's placed rectangle. Both Draw methods
 * skip an empty rectangle, turn the placement into four screen corners and pass them to the device
 * with the tinted colour. Image first runs the rectangle through DrawnRect.
 */
#include "engine/ui/Image.h"

#include "engine/core/Node.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace engine {

void Image::SetNativeSize() {
    if (!sprite_) return;
    GetNode().AddRect().sizeDelta = sprite_->ReferenceSize();
    // Equal anchors span nothing, so sizeDelta alone is the size; stretched anchors would add part
    // of the parent's.
    if (RectTransform* rt = GetNode().Rect()) rt->anchorMax = rt->anchorMin;
}

UiRect Image::DrawnRect(const UiRect& rect) const {
    if (!preserveAspect_ || !sprite_ || sprite_->width <= 0 || sprite_->height <= 0) return rect;
    const float spriteAspect = sprite_->width / sprite_->height;
    const float w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0) return rect;
    UiRect r = rect;
    // A 100x50 sprite in a 300x100 rectangle with a centred pivot: 3 > 2, so the width becomes
    // 200, from -100 to 100.
    if (w / h > spriteAspect) {
        // Too wide: narrow it, keeping the pivot's share on each side.
        const float nw = h * spriteAspect;
        const float px = -rect.xMin / w;
        r.xMin = -nw * px;
        r.xMax = nw * (1 - px);
    } else {
        const float nh = w / spriteAspect;
        const float py = -rect.yMin / h;
        r.yMin = -nh * py;
        r.yMax = nh * (1 - py);
    }
    return r;
}

void Image::Draw(UiDrawContext& context, const UiPlacement& placement) {
    UiPlacement p = placement;
    p.rect = DrawnRect(placement.rect);
    if (p.rect.Width() == 0 || p.rect.Height() == 0) return;
    Vec2 corners[4];
    p.ScreenCorners(corners);
    // A sprite that has no texture draws nothing; the plain fill is for no sprite at all.
    if (sprite_ && sprite_->texture)
        context.device.DrawQuad(sprite_->texture, {sprite_->x, sprite_->y, sprite_->width, sprite_->height}, corners,
                                DrawColor());
    else if (!sprite_)
        context.device.DrawQuad(nullptr, {}, corners, DrawColor());
}

void RawImage::Draw(UiDrawContext& context, const UiPlacement& placement) {
    if (placement.rect.Width() == 0 || placement.rect.Height() == 0) return;
    Vec2 corners[4];
    placement.ScreenCorners(corners);
    if (!texture_) {
        context.device.DrawQuad(nullptr, {}, corners, DrawColor());
        return;
    }
    const float tw = static_cast<float>(texture_->Width()), th = static_cast<float>(texture_->Height());
    // uv y runs up but source rows run down: y 0, h 0.25 of a 400-high texture gives rows 300 to
    // 400.
    const PixelRect source{uv_.x * tw, (1 - uv_.y - uv_.h) * th, uv_.w * tw, uv_.h * th};
    context.device.DrawQuad(texture_, source, corners, DrawColor());
}

}  // namespace engine
