#include "engine/render/SoftwareDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {

// Texture pixels are R, G, B, A in memory (0xAABBGGRR); the surface's are 0xAARRGGBB.
struct Rgba {
    uint32_t r, g, b, a;
};

inline Rgba Unpack(uint32_t p) { return {p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24}; }

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Blending rounds as SDL's software blits were measured to round, so the inside of a turned
// sprite comes out as SDL would draw it: untinted, each term's product shifted down by 8 bits;
// tinted, the tint and each term divided by 255, rounding down.
inline uint32_t OverPlain(Rgba s, uint32_t d) {
    const uint32_t keep = 255 - s.a;
    const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
    return Pack(((255 * s.a) >> 8) + ((da * keep) >> 8), ((s.r * s.a) >> 8) + ((dr * keep) >> 8),
                ((s.g * s.a) >> 8) + ((dg * keep) >> 8), ((s.b * s.a) >> 8) + ((db * keep) >> 8));
}

inline uint32_t OverTinted(Rgba s, uint32_t d) {
    const uint32_t keep = 255 - s.a;
    const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
    return Pack(s.a + da * keep / 255, s.r * s.a / 255 + dr * keep / 255, s.g * s.a / 255 + dg * keep / 255,
                s.b * s.a / 255 + db * keep / 255);
}

constexpr int kFraction = 16;  // texel coordinates in 1/65536ths

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Narrows [x0, x1) to the x where 0 <= base + step * x < limit.
void Inside(int64_t base, int64_t step, int64_t limit, int& x0, int& x1) {
    int64_t lo = x0, hi = x1;
    if (step == 0) {
        if (base < 0 || base >= limit) hi = lo;
    } else if (step > 0) {
        lo = std::max(lo, CeilDiv(-base, step));
        hi = std::min(hi, FloorDiv(limit - 1 - base, step) + 1);
    } else {
        lo = std::max(lo, CeilDiv(limit - 1 - base, step));
        hi = std::min(hi, FloorDiv(-base, step) + 1);
    }
    x0 = static_cast<int>(lo);
    x1 = static_cast<int>(std::max(lo, hi));
}

}  // namespace

void DrawTurnedQuad(const SurfaceView& target, const PixelBox& clip, const Texture& texture,
                    const std::array<int, 4>& src, const Vec2 corners[4], std::array<uint8_t, 4> tint, bool blend) {
    const int sw = src[2], sh = src[3];
    if (sw <= 0 || sh <= 0 || src[0] < 0 || src[1] < 0 || src[0] + sw > texture.Width() ||
        src[1] + sh > texture.Height())
        return;
    const PixelBox area = clip.Intersect({0, 0, target.width, target.height});
    if (area.Empty()) return;
    // Output pixel centre (x + 0.5, y + 0.5) to texel coordinates S (across) and T (down):
    // the inverse of corner0 + S/sw * u + T/sh * v.
    const double ux = corners[1].x - corners[0].x, uy = corners[1].y - corners[0].y;
    const double vx = corners[3].x - corners[0].x, vy = corners[3].y - corners[0].y;
    const double det = ux * vy - uy * vx;
    if (!(std::fabs(det) > 1e-6)) return;
    const double sX = sw * vy / det, sY = -sw * vx / det;
    const double tX = -sh * uy / det, tY = sh * ux / det;
    // Quads far off the surface, or so thin that a pixel spans a million texels, show nothing
    // (and would overflow the fixed-point steps).
    constexpr double kMostTexelsPerPixel = 1e6, kFarthest = 1 << 26;
    for (double step : {sX, sY, tX, tY})
        if (!(std::fabs(step) < kMostTexelsPerPixel)) return;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(corners[i].x) < kFarthest && std::fabs(corners[i].y) < kFarthest)) return;
    constexpr double kOne = 1 << kFraction;
    // Fixed-point coordinates: a row's start is rounded once and integer steps are exact, so a
    // pixel's texel depends on its row and column alone, whatever the clip.
    const int64_t stepS = std::llround(sX * kOne), stepT = std::llround(tX * kOne);
    const uint64_t limitS = static_cast<uint64_t>(sw) << kFraction, limitT = static_cast<uint64_t>(sh) << kFraction;

    float minY = corners[0].y, maxY = corners[0].y, minX = corners[0].x, maxX = corners[0].x;
    for (int i = 1; i < 4; ++i) {
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
    }
    const int y0 = std::max(area.y0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(area.y1, static_cast<int>(std::ceil(maxY)));
    const int quadX0 = std::max(area.x0, static_cast<int>(std::floor(minX)));
    const int quadX1 = std::min(area.x1, static_cast<int>(std::ceil(maxX)));
    if (y0 >= y1 || quadX0 >= quadX1) return;

    const bool tinted = tint != std::array<uint8_t, 4>{255, 255, 255, 255};
    const uint32_t* texels = texture.Pixels().data();
    const int texWidth = texture.Width();
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5 - corners[0].y;
        // At x = 0 (centre 0.5).
        const double rowS = (0.5 - corners[0].x) * sX + cy * sY, rowT = (0.5 - corners[0].x) * tX + cy * tY;
        const int64_t baseS = std::llround(rowS * kOne), baseT = std::llround(rowT * kOne);
        // The pixels whose texel lies inside the source, in exact integer steps: a pixel's
        // texel is the same whether the run starts at it or further left.
        int x0 = quadX0, x1 = quadX1;
        Inside(baseS, stepS, static_cast<int64_t>(limitS), x0, x1);
        Inside(baseT, stepT, static_cast<int64_t>(limitT), x0, x1);
        if (x0 >= x1) continue;
        uint32_t* out = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        int64_t s = baseS + stepS * x0, t = baseT + stepT * x0;
        for (int x = x0; x < x1; ++x, s += stepS, t += stepT) {
            const size_t at = static_cast<size_t>(src[1] + static_cast<int>(t >> kFraction)) * texWidth + src[0] +
                              static_cast<int>(s >> kFraction);
            const uint32_t texel = texels[at];
            const uint32_t alpha = texel >> 24;
            if (!tinted) {
                if (alpha == 0 && blend) continue;
                if (alpha == 255 || !blend)
                    out[x] = (texel & 0xFF00FF00u) | ((texel & 0xFFu) << 16) | ((texel >> 16) & 0xFFu);
                else
                    out[x] = OverPlain(Unpack(texel), out[x]);
                continue;
            }
            Rgba c = Unpack(texel);
            c = {c.r * tint[0] / 255, c.g * tint[1] / 255, c.b * tint[2] / 255, c.a * tint[3] / 255};
            if (!blend || c.a == 255)
                out[x] = Pack(c.a, c.r, c.g, c.b);
            else if (c.a != 0)
                out[x] = OverTinted(c, out[x]);
        }
    }
}

}  // namespace engine
