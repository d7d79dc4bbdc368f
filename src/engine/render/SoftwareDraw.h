#pragma once
// Drawing helpers of our own for a software surface whose pixels we hold, where SDL's software
// renderer is slow: a turned (rotated, scaled, mirrored) textured quad in one pass, and fills
// and copies of texture regions written straight into the pixels.
//
// Each output pixel is decided by its own centre alone (nearest texel, the quad's inside), so a
// draw clipped to any box writes there exactly what the unclipped draw writes.
#include <array>
#include <cstdint>

#include "engine/math/Vec.h"
#include "engine/render/DrawList.h"

namespace engine {

class Texture;

// 32-bit pixels 0xAARRGGBB (SDL's ARGB8888), rows `pitch` pixels apart.
struct SurfaceView {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// Draws the `src` rectangle (x, y, w, h in texture pixels) of the texture onto the quad whose
// corners are the source's top-left, top-right, bottom-right, bottom-left, tinted by `tint`
// (r, g, b, a) and blended over what is there (or written as it is when `blend` is false),
// inside `clip` only.
void DrawTurnedQuad(const SurfaceView& target, const PixelBox& clip, const Texture& texture,
                    const std::array<int, 4>& src, const Vec2 corners[4], std::array<uint8_t, 4> tint, bool blend);

// The `src` rectangle (x, y, w, h) of the texture stretched smoothly to w x h, exactly as SDL's
// linear stretch makes it; texels in the texture's order (R, G, B, A), rows w apart.
void StretchSmoothly(const Texture& texture, const std::array<int, 4>& src, int w, int h, uint32_t* out);

// Draws the command straight into the surface's pixels, exactly as SDL's software renderer
// draws it there (the same texels land on the same pixels, with the same tint and blending
// arithmetic), inside `area` (and the command's own clip): fills, turned quads and copies of a
// texture region, stretched (nearest texel or smoothly) or not, tinted or not. False, drawing
// nothing, for what it does not take: mirrored or rotated copies, geometry, stretched copies
// that SDL would cut at a clip (SDL moves the texels of a cut stretched copy). Those go through
// SDL as before.
// The colour channels written never depend on the surface's alpha byte.
bool DrawOnSurface(const SurfaceView& target, const DrawCommand& command, const PixelBox& area);

// As DrawOnSurface, but `area` is a part of the surface being drawn again, not a clip SDL
// would see: inside it the pixels are exactly those of the command drawn with no area. So a
// stretched copy that the area cuts is ours too (SDL would move its texels); one that its own
// clip cuts inside the surface is still left to SDL.
bool DrawPartOnSurface(const SurfaceView& target, const DrawCommand& command, const PixelBox& area);
// Whether DrawPartOnSurface draws the command itself in every area of a surface of that size
// (so a frame redrawn in parts never needs to draw it whole around a part).
bool DrawsEveryPartOnSurface(int width, int height, const DrawCommand& command);

}  // namespace engine
