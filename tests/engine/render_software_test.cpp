// Our own software drawing of turned quads: where each texel lands, tint and blending, and a
// clipped draw writing exactly what the whole draw writes inside the clip.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/SoftwareDraw.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

constexpr uint32_t kBackground = 0xFF102030;  // ARGB

struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, kBackground) {}
    SurfaceView View() { return {pixels.data(), width, height, width}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Texture pixels are R, G, B, A in memory; the surface's are 0xAARRGGBB.
uint32_t ToSurface(uint32_t abgr) {
    return (abgr & 0xFF00FF00u) | ((abgr & 0xFFu) << 16) | ((abgr >> 16) & 0xFFu);
}

Texture Numbered(int w, int h, uint32_t alpha = 0xFF) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) px[static_cast<size_t>(i)] = (alpha << 24) | static_cast<uint32_t>(0x10 + 0x20 * i);
    return Texture(w, h, std::move(px));
}

const PixelBox kAll{0, 0, 16, 16};
const std::array<uint8_t, 4> kWhite{255, 255, 255, 255};

TEST(TurnedQuad, EveryTexelLandsWhereTheCornersPutIt) {
    // A 3 x 2 texture on whole-pixel quads: each texel covers exactly one pixel.
    struct Case {
        const char* what;
        Vec2 corners[4];  // the texture's top-left, top-right, bottom-right, bottom-left
    };
    const Case cases[] = {
        {"as it is", {{2, 3}, {5, 3}, {5, 5}, {2, 5}}},
        {"a quarter turn", {{8, 2}, {8, 5}, {6, 5}, {6, 2}}},
        {"a half turn", {{9, 9}, {6, 9}, {6, 7}, {9, 7}}},
        {"mirrored", {{5, 3}, {2, 3}, {2, 5}, {5, 5}}},
        {"turned and mirrored", {{6, 2}, {6, 5}, {8, 5}, {8, 2}}},
    };
    const Texture texture = Numbered(4, 3);
    const std::array<int, 4> src{1, 1, 3, 2};  // a part of it
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        DrawTurnedQuad(canvas.View(), kAll, texture, src, c.corners, kWhite, true);
        const Vec2 u = c.corners[1] - c.corners[0], v = c.corners[3] - c.corners[0];
        int drawn = 0;
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 3; ++tx) {
                const float px = c.corners[0].x + (tx + 0.5f) / 3 * u.x + (ty + 0.5f) / 2 * v.x;
                const float py = c.corners[0].y + (tx + 0.5f) / 3 * u.y + (ty + 0.5f) / 2 * v.y;
                const uint32_t texel = texture.Pixels()[static_cast<size_t>(src[1] + ty) * 4 + src[0] + tx];
                EXPECT_EQ(canvas.At(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py))), ToSurface(texel))
                    << c.what << " texel " << tx << "," << ty;
            }
        for (uint32_t p : canvas.pixels) drawn += p != kBackground;
        EXPECT_EQ(drawn, 6) << c.what << ": nothing outside the quad";
    }
}

TEST(TurnedQuad, TintAndSeeThroughBlendOverWhatIsThere) {
    struct Case {
        const char* what;
        uint32_t texel;  // R, G, B, A in memory
        std::array<uint8_t, 4> tint;
        bool blend;
        uint32_t expected;  // ARGB over kBackground
    };
    const Case cases[] = {
        {"opaque", 0xFF4080C0, kWhite, true, 0xFFC08040},
        {"tinted red only", 0xFFFFFFFF, {255, 0, 0, 255}, true, 0xFFFF0000},
        {"half see-through white", 0x80FFFFFF, kWhite, true, 0xFF889098},
        {"fully see-through", 0x00FFFFFF, kWhite, true, kBackground},
        {"faded by the tint to nothing", 0xFFFFFFFF, {255, 255, 255, 0}, true, kBackground},
        {"written without blending", 0xFF4080C0, kWhite, false, 0xFFC08040},
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4);
        const Texture texture(1, 1, {c.texel});
        const Vec2 corners[4] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
        DrawTurnedQuad(canvas.View(), kAll, texture, {0, 0, 1, 1}, corners, c.tint, c.blend);
        // Within one step of rounding on every channel.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR((canvas.At(1, 1) >> shift) & 0xFF, (c.expected >> shift) & 0xFF, 1) << c.what << " bits " << shift;
    }
}

TEST(TurnedQuad, AClippedDrawWritesWhatTheWholeDrawWritesInsideTheClip) {
    std::vector<uint32_t> px(23 * 17);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i * 2654435761u) | (i % 3 ? 0xFF000000u : 0);
    const Texture texture(23, 17, px);
    // Turned by 33 degrees and stretched, centred on (8, 8).
    const float a = 33 * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    auto at = [&](float x, float y) { return Vec2{8 + x * c - y * s, 8 + x * s + y * c}; };
    const Vec2 corners[4] = {at(-7.3f, -4.1f), at(7.3f, -4.1f), at(7.3f, 4.1f), at(-7.3f, 4.1f)};
    Canvas whole(16, 16);
    DrawTurnedQuad(whole.View(), kAll, texture, {0, 0, 23, 17}, corners, {200, 255, 180, 230}, true);
    const PixelBox clips[] = {{0, 0, 8, 8}, {5, 3, 6, 14}, {3, 9, 15, 10}, {7, 7, 9, 9}, {-4, -4, 30, 30}};
    for (const PixelBox& clip : clips) {
        Canvas part(16, 16);
        DrawTurnedQuad(part.View(), clip, texture, {0, 0, 23, 17}, corners, {200, 255, 180, 230}, true);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                ASSERT_EQ(part.At(x, y), inside ? whole.At(x, y) : kBackground) << x << "," << y;
            }
    }
}

TEST(TurnedQuad, ASourceOutsideTheTextureDrawsNothing) {
    const Texture texture = Numbered(4, 3);
    const Vec2 corners[4] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    for (const std::array<int, 4>& src : {std::array<int, 4>{2, 0, 4, 3}, {-1, 0, 4, 3}, {0, 0, 0, 3}}) {
        Canvas canvas(8, 8);
        DrawTurnedQuad(canvas.View(), kAll, texture, src, corners, kWhite, true);
        for (uint32_t p : canvas.pixels) ASSERT_EQ(p, kBackground);
    }
}

}  // namespace
