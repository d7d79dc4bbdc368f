// Our own software drawing of turned quads: where each texel lands, tint and blending as SDL's
// software copy does them, and a clipped draw writing exactly what the whole draw writes inside
// the clip.
#include <SDL.h>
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

// Drawn straight, a turned quad's pixels are those of SDL's own software copy: the same tint
// and blending arithmetic, so the inside of a turned sprite looks as SDL draws sprites.
TEST(TurnedQuad, TintAndBlendingMatchSdlsSoftwareCopy) {
    constexpr int kSide = 32;
    std::vector<uint32_t> texels(kSide * kSide), background(kSide * kSide);
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (size_t i = 0; i < texels.size(); ++i) {
        texels[i] = next();
        if (i % 5 == 0) texels[i] |= 0xFF000000u;  // some opaque, some clear
        if (i % 7 == 0) texels[i] &= 0x00FFFFFFu;
        background[i] = next() | (i % 3 ? 0xFF000000u : 0);
    }
    const Texture texture(kSide, kSide, texels);
    struct Case {
        std::array<uint8_t, 4> tint;
        bool blend;
    };
    const Case cases[] = {{kWhite, true},           {{255, 156, 156, 255}, true}, {{200, 100, 50, 180}, true},
                          {{255, 255, 255, 128}, true}, {kWhite, false},              {{90, 200, 255, 255}, false}};
    for (const Case& c : cases) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer);
        SDL_Texture* under = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        SDL_UpdateTexture(under, nullptr, background.data(), kSide * 4);
        SDL_SetTextureBlendMode(under, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, under, nullptr, nullptr);
        std::vector<uint32_t> argb(texels.size());
        for (size_t i = 0; i < texels.size(); ++i) argb[i] = ToSurface(texels[i]);
        SDL_Texture* over = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        SDL_UpdateTexture(over, nullptr, argb.data(), kSide * 4);
        SDL_SetTextureBlendMode(over, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(over, c.tint[0], c.tint[1], c.tint[2]);
        SDL_SetTextureAlphaMod(over, c.tint[3]);
        SDL_RenderCopy(renderer, over, nullptr, nullptr);
        SDL_RenderFlush(renderer);

        Canvas ours(kSide, kSide);
        ours.pixels = background;
        const Vec2 corners[4] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
        DrawTurnedQuad(ours.View(), {0, 0, kSide, kSide}, texture, {0, 0, kSide, kSide}, corners, c.tint, c.blend);
        int differing = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                differing += ours.At(x, y) != static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
        EXPECT_EQ(differing, 0) << "tint " << int(c.tint[0]) << "," << int(c.tint[1]) << "," << int(c.tint[2]) << ","
                                << int(c.tint[3]) << (c.blend ? " blended" : " written");
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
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

TEST(TurnedQuad, DegenerateOrFarAwayQuadsDrawNothing) {
    const Texture texture = Numbered(4, 3);
    struct Case {
        const char* what;
        Vec2 corners[4];
    };
    const Case cases[] = {
        {"collapsed to a line", {{1, 1}, {6, 6}, {6, 6}, {1, 1}}},
        {"a millionth of a pixel wide", {{1, 1}, {1.000001f, 1}, {1.000001f, 6}, {1, 6}}},
        {"far off the surface", {{-1e9f, 1}, {-1e9f + 5, 1}, {-1e9f + 5, 6}, {-1e9f, 6}}},
        {"not a number", {{NAN, 1}, {6, 1}, {6, 6}, {1, 6}}},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        DrawTurnedQuad(canvas.View(), kAll, texture, {0, 0, 4, 3}, c.corners, kWhite, true);
        for (uint32_t p : canvas.pixels) ASSERT_EQ(p, kBackground) << c.what;
    }
}

}  // namespace
