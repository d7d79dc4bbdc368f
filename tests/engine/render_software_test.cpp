// Our own software drawing of turned quads: where each texel lands, tint and blending as SDL's
// software copy does them, and a clipped draw writing exactly what the whole draw writes inside
// the clip. Fills and copies drawn straight into the pixels: every pixel as SDL's software
// renderer draws it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/SoftwareDraw.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

constexpr uint32_t kBackground = 0xFF102030;  // ARGB

// A surface in plain memory, filled with the background so that any written pixel stands out. Rows
// follow each other without padding.
struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, kBackground) {}
    // The view points into this canvas's vector, so it is valid while the canvas lives and the
    // vector is not resized. The last value is the distance between rows, counted in pixels and
    // not bytes.
    SurfaceView View() { return {pixels.data(), width, height, width}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Texture pixels are R, G, B, A in memory; the surface's are 0xAARRGGBB.
uint32_t ToSurface(uint32_t abgr) {
    // Alpha and green keep their places while red and blue change over. Applying it twice gives
    // the first value back.
    return (abgr & 0xFF00FF00u) | ((abgr & 0xFFu) << 16) | ((abgr >> 16) & 0xFFu);
}

Texture Numbered(int w, int h, uint32_t alpha = 0xFF) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    // Each texel gets a different value, so one that lands in the wrong place is recognised. From
    // the ninth on the number spills from red into green: i = 8 gives 0x110, which is red 0x10 and
    // green 0x01.
    for (int i = 0; i < w * h; ++i) px[static_cast<size_t>(i)] = (alpha << 24) | static_cast<uint32_t>(0x10 + 0x20 * i);
    return Texture(w, h, std::move(px));
}

// x1 and y1 lie just outside the box. Some tests pass this box with an 8 x 8 canvas, so it may be
// larger than the surface.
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
    // Column 1, row 1, 3 wide, 2 high. Starting away from the corner of a 4 x 3 texture shows up
    // code that ignores the offset or takes the source's width for the row length.
    const std::array<int, 4> src{1, 1, 3, 2};  // a part of it
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        DrawTurnedQuad(canvas.View(), kAll, texture, src, c.corners, kWhite, true);
        // u runs along the source's top edge and v down its left edge, so any point of the source
        // is the first corner plus a share of each. This one formula covers the turned and the
        // mirrored cases.
        const Vec2 u = c.corners[1] - c.corners[0], v = c.corners[3] - c.corners[0];
        int drawn = 0;
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 3; ++tx) {
                // The half picks the texel's centre, away from pixel borders. In the quarter turn
                // the corner is (8, 2), u is (0, 3) and v is (-2, 0), so texel (0, 0) has its
                // centre at (7.5, 2.5) and belongs in pixel (7, 2).
                const float px = c.corners[0].x + (tx + 0.5f) / 3 * u.x + (ty + 0.5f) / 2 * v.x;
                const float py = c.corners[0].y + (tx + 0.5f) / 3 * u.y + (ty + 0.5f) / 2 * v.y;
                // Rows of the texture are 4 wide, so texel (0, 0) of the source is number (1 + 0)
                // * 4 + 1 = 5.
                const uint32_t texel = texture.Pixels()[static_cast<size_t>(src[1] + ty) * 4 + src[0] + tx];
                EXPECT_EQ(canvas.At(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py))), ToSurface(texel))
                    << c.what << " texel " << tx << "," << ty;
            }
        // The loop above proves the six right pixels; this count proves there are no others. No
        // texel used here equals the background, so each drawn pixel is counted.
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
    // A fixed seed and plain unsigned wrap-around give the same numbers on each run, so a failure
    // can be repeated.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (size_t i = 0; i < texels.size(); ++i) {
        texels[i] = next();
        if (i % 5 == 0) texels[i] |= 0xFF000000u;  // some opaque, some clear
        // Runs after the opaque rule and wins where both apply: texel 35 is divisible by 5 and by
        // 7 and ends up clear. A clear texel keeps its colour bits, which must have no effect when
        // blended.
        if (i % 7 == 0) texels[i] &= 0x00FFFFFFu;
        // Two background pixels in three are opaque; the third keeps a random alpha, so the
        // blending of the target's alpha is tested as well.
        background[i] = next() | (i % 3 ? 0xFF000000u : 0);
    }
    const Texture texture(kSide, kSide, texels);
    struct Case {
        std::array<uint8_t, 4> tint;
        bool blend;
    };
    // A neutral tint, a colour tint, colour with alpha and alpha alone, each blended, then two
    // written without blending, where the texel's alpha has to be stored and not used as a weight.
    const Case cases[] = {{kWhite, true},           {{255, 156, 156, 255}, true}, {{200, 100, 50, 180}, true},
                          {{255, 255, 255, 128}, true}, {kWhite, false},              {{90, 200, 255, 255}, false}};
    for (const Case& c : cases) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer);
        SDL_Texture* under = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        SDL_UpdateTexture(under, nullptr, background.data(), kSide * 4);
        // Without this the background would be blended onto the fresh surface, and its random
        // alpha and colours would not arrive as they are in our canvas.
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
        // SDL queues render commands. The surface's memory is read directly below, so they have to
        // be carried out first.
        SDL_RenderFlush(renderer);

        Canvas ours(kSide, kSide);
        ours.pixels = background;
        // The quad is neither turned nor scaled, so texel and pixel coincide and any difference
        // must come from the tint or the blending.
        const Vec2 corners[4] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
        DrawTurnedQuad(ours.View(), {0, 0, kSide, kSide}, texture, {0, 0, kSide, kSide}, corners, c.tint, c.blend);
        int differing = 0;
        // SDL's pitch is in bytes, so it is divided by 4 to step through 32-bit pixels; the rows
        // may be longer than the picture.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                differing += ours.At(x, y) != static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
        EXPECT_EQ(differing, 0) << "tint " << int(c.tint[0]) << "," << int(c.tint[1]) << "," << int(c.tint[2]) << ","
                                << int(c.tint[3]) << (c.blend ? " blended" : " written");
        // Destroying the renderer frees both textures with it. The surface belongs to this test
        // and goes last.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

TEST(TurnedQuad, AClippedDrawWritesWhatTheWholeDrawWritesInsideTheClip) {
    std::vector<uint32_t> px(23 * 17);
    // Neighbours get unrelated values, so a sampling position that shifts by one texel changes the
    // pixel. Two texels in three are made opaque.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i * 2654435761u) | (i % 3 ? 0xFF000000u : 0);
    const Texture texture(23, 17, px);
    // Turned by 33 degrees and stretched, centred on (8, 8).
    const float a = 33 * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    // Turns an offset from the centre by the angle and then moves it to (8, 8).
    auto at = [&](float x, float y) { return Vec2{8 + x * c - y * s, 8 + x * s + y * c}; };
    // The 23 x 17 texels land on a rectangle of 14.6 by 8.2 pixels, so sampling positions fall
    // between whole texels and small errors in stepping can show.
    const Vec2 corners[4] = {at(-7.3f, -4.1f), at(7.3f, -4.1f), at(7.3f, 4.1f), at(-7.3f, 4.1f)};
    Canvas whole(16, 16);
    DrawTurnedQuad(whole.View(), kAll, texture, {0, 0, 23, 17}, corners, {200, 255, 180, 230}, true);
    // A quarter of the canvas, a tall strip, a single row, a small square round the centre and a
    // box larger than the canvas on all sides. The last must neither write outside the memory nor
    // change the result.
    const PixelBox clips[] = {{0, 0, 8, 8}, {5, 3, 6, 14}, {3, 9, 15, 10}, {7, 7, 9, 9}, {-4, -4, 30, 30}};
    for (const PixelBox& clip : clips) {
        Canvas part(16, 16);
        DrawTurnedQuad(part.View(), clip, texture, {0, 0, 23, 17}, corners, {200, 255, 180, 230}, true);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                // A clipped row begins part of the way along the quad. If its start were worked
                // out anew with other rounding, pixels inside the clip would differ here.
                ASSERT_EQ(part.At(x, y), inside ? whole.At(x, y) : kBackground) << x << "," << y;
            }
    }
}

TEST(TurnedQuad, ASourceOutsideTheTextureDrawsNothing) {
    const Texture texture = Numbered(4, 3);
    // An ordinary quad well inside the canvas, so the source is the one reason to draw nothing.
    const Vec2 corners[4] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    // Too far right (2 + 4 is past the width of 4), starting before the first column, and no width
    // at all. An overhanging source is refused as a whole and not trimmed.
    for (const std::array<int, 4>& src : {std::array<int, 4>{2, 0, 4, 3}, {-1, 0, 4, 3}, {0, 0, 0, 3}}) {
        Canvas canvas(8, 8);
        DrawTurnedQuad(canvas.View(), kAll, texture, src, corners, kWhite, true);
        for (uint32_t p : canvas.pixels) ASSERT_EQ(p, kBackground);
    }
}

// Working out the texel for a pixel means dividing by the quad's area, so a quad with next to none
// has to be turned away first. A NaN corner needs the same, since a comparison with it is false
// and turning it into an int is undefined.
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

// ---- fills and copies straight into the pixels, against SDL's software renderer ----

struct DirectCase {
    const char* what;
    DrawCommand::Kind kind;
    std::array<int, 4> src;    // in the 40 x 30 texture
    std::array<int, 4> dst;    // x, y, w, h on the 64 x 48 surface
    // The fill colour for a fill and the tint for a copy.
    std::array<uint8_t, 4> color;
    bool blend;
    std::optional<PixelBox> clip;  // the command's clip
    PixelBox area;                 // the box being drawn again
    // Taken means that SDL need not draw, which includes a draw that touches no pixel because it
    // lies outside the box.
    bool taken;                    // drawn by us; else left to SDL
};

constexpr int kSurfaceW = 64, kSurfaceH = 48, kTexW = 40, kTexH = 30;
const PixelBox kSurface{0, 0, kSurfaceW, kSurfaceH};
const std::array<uint8_t, 4> kTint{200, 100, 50, 180}, kAlphaOnly{255, 255, 255, 128}, kOpaqueTint{90, 200, 255, 255};
// kPart covers columns 5 to 28 and rows 3 to 22, leaving texels on every side that must not leak
// in when a stretch weighs neighbours at the edge.
const std::array<int, 4> kWhole{0, 0, kTexW, kTexH}, kPart{5, 3, 24, 20};

// Draws each case with SDL's software renderer and with DrawOnSurface, textures scaled by
// `mode`, on surfaces with and without alpha, and compares every pixel. `part`: with
// DrawPartOnSurface, against SDL's draw with no area (only the command's own clip), inside the
// area; outside it nothing changes.
void ExpectSdlsPixels(const DirectCase* cases, size_t count, SDL_ScaleMode mode, bool part = false) {
    constexpr int kW = kSurfaceW, kH = kSurfaceH;
    uint32_t seed = 777;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<uint32_t> texels(kTexW * kTexH), background(kW * kH);
    // Rows of clear texels, rows of opaque ones, then a mix of every alpha.
    for (size_t i = 0; i < texels.size(); ++i) {
        // Whole rows of clear and of opaque texels come first because drawing code can treat such
        // runs specially; the mixed rows then switch from texel to texel.
        const size_t row = i / kTexW;
        texels[i] = next();
        if (row < 6 || (row >= 12 && i % 5 == 0)) texels[i] &= 0x00FFFFFFu;
        // Comes after the clearing and overrides it, so in the mixed rows a texel whose number
        // divides by both 5 and 7 is opaque.
        if ((row >= 6 && row < 12) || (row >= 12 && i % 7 == 0)) texels[i] |= 0xFF000000u;
    }
    for (size_t i = 0; i < background.size(); ++i) background[i] = next() | (i % 3 ? 0xFF000000u : 0);
    // Shared ownership because the command keeps a reference of its own beside the plain pointer.
    const auto texture = std::make_shared<Texture>(kTexW, kTexH, texels);
    using K = DrawCommand::Kind;
    // A window's surface may have no alpha (its top byte means nothing): the colours still match.
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
    for (const DirectCase& c : std::span(cases, count)) {
        SCOPED_TRACE(format == SDL_PIXELFORMAT_RGB888 ? "no alpha" : "with alpha");
        // Without an alpha channel the top byte is left out of the comparison and the three
        // colours must still match exactly.
        const uint32_t compared = format == SDL_PIXELFORMAT_RGB888 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer);
        // At 4 bytes a pixel the rows of this surface have no padding, so it can be filled in one
        // go and later indexed as y * kW + x.
        std::copy(background.begin(), background.end(), static_cast<uint32_t*>(surface->pixels));
        std::vector<uint32_t> argb(texels.size());
        for (size_t i = 0; i < texels.size(); ++i) argb[i] = ToSurface(texels[i]);
        SDL_Texture* handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTexW, kTexH);
        SDL_UpdateTexture(handle, nullptr, argb.data(), kTexW * 4);
        // The mode is not a field set on the command below; our drawing can learn it through the
        // handle alone, so it has to be set before either side draws.
        SDL_SetTextureScaleMode(handle, mode);

        DrawCommand d;
        d.kind = c.kind;
        d.blend = c.blend;
        d.color = c.color;
        // Both fields get the same value, so the command is right whichever kind it is.
        d.tint = c.color;
        d.src = c.src;
        d.dst = {static_cast<float>(c.dst[0]), static_cast<float>(c.dst[1]), static_cast<float>(c.dst[2]),
                 static_cast<float>(c.dst[3])};
        d.clipped = c.clip.has_value();
        // Left at its default when there is no clip; the flag above says whether to look at it.
        if (c.clip) d.clip = *c.clip;
        if (c.kind == K::Copy) {
            d.texture = texture.get();
            d.keep = texture;
            d.handle = handle;
        }
        // SDL's side, as the device issues it.
        const PixelBox clip = part ? (d.clipped ? d.clip : kSurface) : d.clipped ? d.clip.Intersect(c.area) : c.area;
        // A box holds two corners while SDL wants a corner and a size.
        const SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
        SDL_RenderSetClipRect(renderer, &r);
        const SDL_FRect dst{d.dst[0], d.dst[1], d.dst[2], d.dst[3]};
        const SDL_BlendMode blend = c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        if (c.kind == K::Fill) {
            // SDL keeps the blend mode for fills on the renderer and the one for copies on the
            // texture, so each branch sets its own.
            SDL_SetRenderDrawBlendMode(renderer, blend);
            SDL_SetRenderDrawColor(renderer, c.color[0], c.color[1], c.color[2], c.color[3]);
            SDL_RenderFillRectF(renderer, &dst);
        } else {
            SDL_SetTextureColorMod(handle, c.color[0], c.color[1], c.color[2]);
            SDL_SetTextureAlphaMod(handle, c.color[3]);
            SDL_SetTextureBlendMode(handle, blend);
            const SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
            SDL_RenderCopyF(renderer, handle, &src, &dst);
        }
        // The queued draw has to reach the surface before the code below edits and compares its
        // memory; later it would overwrite the edits.
        SDL_RenderFlush(renderer);
        // SDL has drawn over the whole frame, so everything outside the box is put back to the
        // background. Comparing the full surface then also proves that our part draw wrote nothing
        // beyond its box.
        if (part)
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (!c.area.Contains({x, y, x + 1, y + 1}))
                        static_cast<uint32_t*>(surface->pixels)[y * kW + x] = background[static_cast<size_t>(y * kW + x)];

        Canvas ours(kW, kH);
        ours.pixels = background;
        const bool taken = part ? DrawPartOnSurface(ours.View(), d, c.area) : DrawOnSurface(ours.View(), d, c.area);
        EXPECT_EQ(taken, c.taken) << c.what;
        if (part) {
            // This answer is given before any box is known, so it has to agree with what the draw
            // itself returned for this one.
            EXPECT_EQ(DrawsEveryPartOnSurface(kW, kH, d), taken) << c.what;
        }
        if (taken) {
            int differing = 0, first = -1;
            for (int i = 0; i < kW * kH; ++i)
                if ((ours.pixels[static_cast<size_t>(i)] ^ static_cast<const uint32_t*>(surface->pixels)[i]) & compared) {
                    ++differing;
                    if (first < 0) first = i;
                }
            EXPECT_EQ(differing, 0) << c.what << ": first at " << (first % kW) << "," << (first / kW) << std::hex
                                    << " ours " << (first >= 0 ? ours.pixels[static_cast<size_t>(first)] : 0) << " SDL's "
                                    << (first >= 0 ? static_cast<const uint32_t*>(surface->pixels)[first] : 0);
        } else {
            // A refused draw must not have begun: SDL will draw all of it afterwards, and pixels
            // already blended would be blended twice.
            EXPECT_EQ(ours.pixels, background) << c.what << ": nothing drawn when left to SDL";
        }
        // The texture is freed before the renderer that owns it, and the surface last, once for
        // each case and format.
        SDL_DestroyTexture(handle);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

TEST(DirectDraw, FillsAndCopiesWriteWhatSdlsSoftwareRendererWrites) {
    const PixelBox all = kSurface;
    const auto& tint = kTint;
    const auto& alphaOnly = kAlphaOnly;
    const auto& opaqueTint = kOpaqueTint;
    const auto& whole = kWhole;
    const auto& part = kPart;
    using K = DrawCommand::Kind;
    // The refused cases share a pattern. A stretch to {20, 10, 30, 30} lies wholly on the surface
    // and ends at x = 50, so a box ending at 30 cuts it and it is left to SDL. The box {18, 8, 52,
    // 44} holds all of it and {0, 0, 10, 10} misses it, and both are taken. A stretch that already
    // crosses the surface's edge may be cut.
    const DirectCase cases[] = {
        {"copy, blended", K::Copy, whole, {10, 8, 40, 30}, kWhite, true, {}, all, true},
        {"copy, tinted and blended", K::Copy, whole, {10, 8, 40, 30}, tint, true, {}, all, true},
        {"copy, faded", K::Copy, part, {3, 20, 24, 20}, alphaOnly, true, {}, all, true},
        {"copy, written", K::Copy, whole, {10, 8, 40, 30}, kWhite, false, {}, all, true},
        {"copy, written, cut by the box", K::Copy, part, {30, 20, 24, 20}, kWhite, false, {}, {35, 0, 64, 48}, true},
        {"copy, tinted and written", K::Copy, whole, {10, 8, 40, 30}, opaqueTint, false, {}, all, true},
        {"copy over the top-left edge", K::Copy, whole, {-13, -9, 40, 30}, tint, true, {}, all, true},
        {"copy cut by its clip and the box", K::Copy, part, {30, 20, 24, 20}, kWhite, true, PixelBox{0, 25, 50, 48}, {35, 0, 64, 48}, true},
        {"stretched up, blended", K::Copy, whole, {3, 4, 57, 41}, kWhite, true, {}, all, true},
        {"stretched down, tinted", K::Copy, part, {20, 10, 17, 13}, tint, true, {}, all, true},
        {"stretched unevenly, faded", K::Copy, part, {2, 1, 61, 9}, alphaOnly, true, {}, all, true},
        {"stretched, written", K::Copy, whole, {3, 4, 57, 41}, kWhite, false, {}, all, true},
        {"stretched, tinted and written", K::Copy, part, {1, 2, 33, 45}, opaqueTint, false, {}, all, true},
        {"stretched over the right edge", K::Copy, whole, {30, 5, 47, 33}, kWhite, true, {}, all, true},
        {"stretched over the bottom edge, tinted", K::Copy, part, {7, 30, 29, 31}, tint, true, {}, all, true},
        {"stretched over the edge, cut by the box", K::Copy, whole, {-10, 5, 47, 33}, tint, true, {}, {0, 10, 20, 30}, true},
        {"stretched over the edge, written", K::Copy, whole, {30, -6, 47, 33}, kWhite, false, {}, all, true},
        {"stretched inside, inside the box", K::Copy, part, {20, 10, 30, 30}, kWhite, true, {}, {18, 8, 52, 44}, true},
        {"stretched inside, cut by the box", K::Copy, part, {20, 10, 30, 30}, kWhite, true, {}, {0, 0, 30, 48}, false},
        {"stretched inside, cut by its clip", K::Copy, part, {20, 10, 30, 30}, tint, true, PixelBox{0, 0, 64, 20}, all, false},
        {"stretched inside, outside the box", K::Copy, part, {20, 10, 30, 30}, kWhite, true, {}, {0, 0, 10, 10}, true},
        {"fill, written", K::Fill, {}, {5, 6, 30, 20}, {47, 111, 143, 255}, false, {}, all, true},
        {"fill, blended", K::Fill, {}, {5, 6, 50, 30}, {47, 111, 143, 179}, true, {}, all, true},
        {"fill, faint", K::Fill, {}, {-5, 20, 90, 40}, {250, 3, 128, 7}, true, {}, all, true},
        {"fill cut by its clip and the box", K::Fill, {}, {5, 6, 50, 30}, {47, 111, 143, 179}, true, PixelBox{10, 0, 40, 48}, {0, 12, 64, 30}, true},
    };
    // The number of cases is passed along because the array decays to a pointer in the call.
    ExpectSdlsPixels(cases, std::size(cases), SDL_ScaleModeNearest);
}

// Smooth stretching weighs four texels per pixel, exactly as SDL's linear stretch does; the
// unscaled and nearest-texel cases above do not depend on the scale mode.
TEST(DirectDraw, SmoothStretchesWriteWhatSdlsSoftwareRendererWrites) {
    const PixelBox all = kSurface;
    using K = DrawCommand::Kind;
    const std::array<int, 4> corner{16, 10, 24, 20};  // reaches the texture's last row and column
    // Besides up and down, these cover stretches where a neighbour to weigh is missing or the
    // weights are extreme: a source one texel wide, a target of one pixel, the texture's last row
    // and column, and a target one pixel taller than its source, where only the rows are scaled.
    const DirectCase cases[] = {
        {"up, blended", K::Copy, kWhole, {3, 4, 57, 41}, kWhite, true, {}, all, true},
        {"down, tinted", K::Copy, kPart, {20, 10, 17, 13}, kTint, true, {}, all, true},
        {"unevenly, faded", K::Copy, kPart, {2, 1, 61, 9}, kAlphaOnly, true, {}, all, true},
        {"one pixel taller, faded (a swaying sprite)", K::Copy, kPart, {9, 12, 24, 21}, {255, 255, 255, 249}, true, {}, all, true},
        {"written", K::Copy, kWhole, {3, 4, 57, 41}, kWhite, false, {}, all, true},
        {"tinted and written", K::Copy, kPart, {1, 2, 33, 45}, kOpaqueTint, false, {}, all, true},
        {"a source at the texture's far corner", K::Copy, corner, {5, 3, 50, 41}, kTint, true, {}, all, true},
        {"one texel wide, many times over", K::Copy, {7, 13, 1, 9}, {11, 2, 37, 43}, kWhite, true, {}, all, true},
        {"to a single pixel", K::Copy, kPart, {30, 30, 1, 1}, kWhite, true, {}, all, true},
        {"over the right edge", K::Copy, kWhole, {30, 5, 47, 33}, kWhite, true, {}, all, true},
        {"over the bottom edge, tinted", K::Copy, kPart, {7, 30, 29, 31}, kTint, true, {}, all, true},
        {"over the top-left edge, tinted", K::Copy, kWhole, {-17, -11, 59, 37}, {255, 89, 91, 255}, true, {}, all, true},
        {"over the edge, cut by the box", K::Copy, kWhole, {-10, 5, 47, 33}, kTint, true, {}, {0, 10, 20, 30}, true},
        {"over the edge, cut by its clip", K::Copy, kWhole, {30, -6, 47, 33}, kWhite, true, PixelBox{40, 0, 64, 20}, all, true},
        {"over the edge, written", K::Copy, kWhole, {30, -6, 47, 33}, kWhite, false, {}, all, true},
        {"only down, over the bottom edge, tinted", K::Copy, kWhole, {11, 20, 40, 37}, kTint, true, {}, all, true},
        {"inside, inside the box", K::Copy, kPart, {20, 10, 30, 30}, kWhite, true, {}, {18, 8, 52, 44}, true},
        {"inside, cut by the box", K::Copy, kPart, {20, 10, 30, 30}, kWhite, true, {}, {0, 0, 30, 48}, false},
        {"inside, cut by its clip", K::Copy, kPart, {20, 10, 30, 30}, kTint, true, PixelBox{0, 0, 64, 20}, all, false},
        {"inside, outside the box", K::Copy, kPart, {20, 10, 30, 30}, kWhite, true, {}, {0, 0, 10, 10}, true},
    };
    // Same comparison as the nearest-texel test, now with four texels weighed, where a rounding
    // step done differently from SDL's would show in single pixels.
    ExpectSdlsPixels(cases, std::size(cases), SDL_ScaleModeLinear);
}

// A frame drawn again in parts: inside each part the pixels of the whole draw, so a stretch
// that the part cuts is ours too (SDL would move its texels); one that its own clip cuts stays
// SDL's.
TEST(DirectDraw, APartOfAFrameGetsThePixelsOfTheWholeDraw) {
    using K = DrawCommand::Kind;
    // The left box ends at x = 30, inside the stretch from 20 to 50. The middle box lies inside
    // the stretch from (13, 6) to (50, 41) on all four sides, so both the first column and the
    // first row have to start midway.
    const PixelBox left{0, 0, 30, 48}, middle{25, 15, 41, 33};
    const DirectCase cases[] = {
        {"copy, blended, cut by the box", K::Copy, kPart, {30, 20, 24, 20}, kWhite, true, {}, left, true},
        {"stretched inside, blended, cut by the box", K::Copy, kPart, {20, 10, 30, 30}, kWhite, true, {}, left, true},
        {"stretched inside, tinted, cut through the middle", K::Copy, kWhole, {13, 6, 37, 35}, kTint, true, {}, middle, true},
        {"stretched inside, written, cut through the middle", K::Copy, kPart, {13, 6, 37, 35}, kWhite, false, {}, middle, true},
        {"stretched inside, tinted and written, cut by the box", K::Copy, kPart, {20, 10, 30, 30}, kOpaqueTint, false, {}, left, true},
        {"stretched inside its clip, cut by the box", K::Copy, kPart, {20, 10, 30, 30}, kAlphaOnly, true, PixelBox{10, 5, 60, 45}, middle, true},
        {"stretched inside, cut by its clip", K::Copy, kPart, {20, 10, 30, 30}, kTint, true, PixelBox{0, 0, 64, 20}, left, false},
        {"stretched over the edge, cut by the box", K::Copy, kWhole, {-10, 5, 47, 33}, kTint, true, {}, middle, true},
        {"stretched inside, outside the box", K::Copy, kPart, {20, 10, 30, 30}, kWhite, true, {}, {0, 0, 10, 10}, true},
        {"fill cut by its clip and the box", K::Fill, {}, {5, 6, 50, 30}, {47, 111, 143, 179}, true, PixelBox{10, 0, 40, 48}, middle, true},
    };
    // The same draws are taken in both modes, since what decides is where the command's own clip
    // falls.
    for (const SDL_ScaleMode mode : {SDL_ScaleModeNearest, SDL_ScaleModeLinear}) {
        SCOPED_TRACE(mode == SDL_ScaleModeLinear ? "smooth" : "nearest");
        // The last argument switches to the part drawing and to a comparison with SDL's unboxed
        // draw.
        ExpectSdlsPixels(cases, std::size(cases), mode, true);
    }
}

// The kept stretched copies are made by our stretch: the same texels as SDL's linear stretch.
TEST(DirectDraw, SmoothStretchMakesSdlsLinearStretch) {
    // These hide the constants of the same names above; the test uses a texture of its own with
    // odd sides.
    constexpr int kTexW = 37, kTexH = 29;
    uint32_t seed = 4242;
    std::vector<uint32_t> texels(kTexW * kTexH);
    // The seed runs on from here and also feeds the wide texture further down, so changing the
    // number of texels here changes that picture too.
    for (uint32_t& t : texels) t = seed = seed * 1664525u + 1013904223u;
    const Texture texture(kTexW, kTexH, texels);
    struct Case {
        std::array<int, 4> src;
        int w, h;
    };
    // Includes a single texel spread over many pixels, 16 x 16 texels brought down to one pixel, a
    // source ending at the texture's last row and column, one scaled in height alone, and a 12 x
    // 12 rectangle kept at its size, which must come out unchanged.
    const Case cases[] = {
        {{0, 0, kTexW, kTexH}, 80, 61},  {{3, 2, 20, 17}, 9, 7},  {{5, 4, 24, 20}, 24, 21}, {{1, 1, 30, 5}, 7, 40},
        {{10, 7, 27, 22}, 53, 44},       {{6, 3, 1, 1}, 13, 11},  {{2, 9, 1, 12}, 15, 3},   {{0, 0, 16, 16}, 1, 1},
        {{4, 4, 12, 12}, 12, 12},        {{1, 1, 7, 20}, 7, 33},  {{2, 3, 30, 25}, 30, 11},  // only down
    };
    for (const Case& c : cases) {
        // SDL's side: the rectangle in a surface of its own (the channels' order does not matter
        // to a linear stretch).
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, c.src[2], c.src[3], 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(from && to);
        // Copied row by row, because rows are 37 texels apart in the texture and pitch bytes apart
        // in the surface. With only the rectangle in it, SDL cannot weigh in texels from outside
        // the source.
        for (int y = 0; y < c.src[3]; ++y)
            std::copy_n(texels.data() + static_cast<size_t>(c.src[1] + y) * kTexW + c.src[0], c.src[2],
                        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(from->pixels) + y * from->pitch));
        // Zero means success. Null rectangles stand for the whole of each surface.
        ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, to, nullptr), 0);
        std::vector<uint32_t> ours(static_cast<size_t>(c.w) * c.h);
        // Writes w x h texels in rows without gaps, so the buffer has to be exactly that large or
        // larger.
        StretchSmoothly(texture, c.src, c.w, c.h, ours.data());
        int differing = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                differing += ours[static_cast<size_t>(y) * c.w + x] !=
                             reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(to->pixels) + y * to->pitch)[x];
        EXPECT_EQ(differing, 0) << c.src[2] << " x " << c.src[3] << " to " << c.w << " x " << c.h;
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
    }
    // A source wider than the columns weighed at once: each pixel weighs its four texels itself.
    constexpr int kWide = 4500;
    std::vector<uint32_t> wide(kWide * 3);
    for (uint32_t& t : wide) t = seed = seed * 1664525u + 1013904223u;
    const Texture wideTexture(kWide, 3, wide);
    // This surface uses the vector's memory without copying it, so the vector must not be resized
    // or freed before the surface is. 4500 texels per row go down to 9 pixels, 500 for each.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(wide.data(), kWide, 3, 32, kWide * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 9, 5, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(from && to);
    ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, to, nullptr), 0);
    std::vector<uint32_t> ours(9 * 5);
    StretchSmoothly(wideTexture, {0, 0, kWide, 3}, 9, 5, ours.data());
    // With just 45 pixels each one is checked by itself, so a failure names its place.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(ours[static_cast<size_t>(y) * 9 + x],
                      reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(to->pixels) + y * to->pitch)[x])
                << x << "," << y;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}

// Wider than one run of pixels and wider than SDL's surface: drawn in pieces (boxes that cut
// it anywhere) it writes what the whole draw writes, which is what SDL writes.
TEST(DirectDraw, AWideSmoothStretchDrawnInPiecesWritesTheWholeDraw) {
    constexpr int kW = 700, kH = 30, kTexW = 41, kTexH = 23;
    uint32_t seed = 99;
    std::vector<uint32_t> texels(kTexW * kTexH);
    for (uint32_t& t : texels) t = seed = seed * 1664525u + 1013904223u;
    const auto texture = std::make_shared<Texture>(kTexW, kTexH, texels);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    // Both sides start from the same plain background, the one a Canvas is filled with.
    std::fill_n(static_cast<uint32_t*>(surface->pixels), kW * kH, kBackground);
    std::vector<uint32_t> argb(texels.size());
    for (size_t i = 0; i < texels.size(); ++i) argb[i] = ToSurface(texels[i]);
    SDL_Texture* handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTexW, kTexH);
    SDL_UpdateTexture(handle, nullptr, argb.data(), kTexW * 4);
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    const SDL_Rect src{0, 0, kTexW, kTexH};
    // 801 wide from -57 reaches x = 744, past the right edge at 700, while 57 columns are lost on
    // the left. It is placed this way because a stretch wholly on the surface would be refused
    // once a box cuts it.
    const SDL_FRect dst{-57, 3, 801, 25};  // over the left and right edges
    SDL_RenderCopyF(renderer, handle, &src, &dst);
    // The surface is read directly at the end, so the queued copy must be finished by then.
    SDL_RenderFlush(renderer);
    // Tint and blend stay at the command's defaults here, and SDL's side is set to blend without a
    // tint.
    DrawCommand d;
    d.kind = DrawCommand::Kind::Copy;
    d.texture = texture.get();
    d.keep = texture;
    d.handle = handle;
    d.src = {0, 0, kTexW, kTexH};
    d.dst = {dst.x, dst.y, dst.w, dst.h};
    Canvas whole(kW, kH), pieces(kW, kH);
    ASSERT_TRUE(DrawOnSurface(whole.View(), d, {0, 0, kW, kH}));
    // The four boxes cover the 700 x 30 surface without a gap or an overlap: one tall piece to x =
    // 333, then a strip above y = 11 and two pieces below it that meet at 517. An overlap would
    // blend pixels twice and a gap would leave background.
    for (const PixelBox& box : {PixelBox{0, 0, 333, 30}, PixelBox{333, 0, 700, 11}, PixelBox{333, 11, 517, 30},
                                PixelBox{517, 11, 700, 30}})
        ASSERT_TRUE(DrawOnSurface(pieces.View(), d, box));
    // Each piece starts at a different column of the stretch, so this fails if the position in the
    // source depends on where a box begins.
    EXPECT_EQ(pieces.pixels, whole.pixels);
    int differing = 0;
    // With the pieces equal to the whole, comparing the whole with SDL covers both.
    for (int i = 0; i < kW * kH; ++i) differing += whole.pixels[static_cast<size_t>(i)] != static_cast<const uint32_t*>(surface->pixels)[i];
    EXPECT_EQ(differing, 0);
    SDL_DestroyTexture(handle);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST(DirectDraw, LeavesToSdlWhatItDoesNotDrawTheSameWay) {
    constexpr int kSide = 16;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    SDL_Texture* handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 3);
    const auto texture = std::make_shared<Texture>(Numbered(4, 3));
    // Starts from an ordinary stretch of 4 x 3 texels to 8 x 6 pixels and lets the caller change
    // it, so each case differs from it by what it names.
    auto copy = [&](auto change) {
        DrawCommand d;
        d.kind = DrawCommand::Kind::Copy;
        d.texture = texture.get();
        d.keep = texture;
        d.handle = handle;
        d.src = {0, 0, 4, 3};
        d.dst = {2, 2, 8, 6};
        change(d);
        return d;
    };
    // Set before the cases are drawn, since the commands share this handle and our drawing looks
    // at its mode.
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    // The clip of the first case ends at x = 5, inside a target from 2 to 10. The mirrored copy
    // and the one with a bad source get a 4 x 3 target, so that scaling cannot be the reason for
    // refusing them; that source starts at column 1 and would need a fifth column.
    const struct {
        const char* what;
        DrawCommand d;
    } cases[] = {
        {"a smoothly stretched copy cut by its clip", copy([](DrawCommand& d) { d.clipped = true; d.clip = {0, 0, 5, 16}; })},
        {"a mirrored copy", copy([](DrawCommand& d) { d.kind = DrawCommand::Kind::CopyEx; d.flip = SDL_FLIP_HORIZONTAL; d.dst = {2, 2, 4, 3}; })},
        {"a source outside the texture", copy([](DrawCommand& d) { d.src = {1, 0, 4, 3}; d.dst = {2, 2, 4, 3}; })},
        {"geometry", copy([](DrawCommand& d) { d.kind = DrawCommand::Kind::Geometry; })},
    };
    for (const auto& c : cases) {
        Canvas canvas(kSide, kSide);
        // The box is the whole canvas, so the refusal comes from the command. The pixels are
        // checked as well, because SDL then draws the command from the start.
        EXPECT_FALSE(DrawOnSurface(canvas.View(), c.d, {0, 0, kSide, kSide})) << c.what;
        for (uint32_t p : canvas.pixels) ASSERT_EQ(p, kBackground) << c.what;
    }
    SDL_DestroyTexture(handle);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
