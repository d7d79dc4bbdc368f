#pragma once
// Drawing helpers of our own for the off-screen software surface, where SDL's software renderer
// is slow: a turned (rotated, scaled, mirrored) textured quad in one pass.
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

}  // namespace engine
