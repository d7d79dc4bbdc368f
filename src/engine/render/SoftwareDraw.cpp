#include "engine/render/SoftwareDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Texture pixels are R, G, B, A in memory (0xAABBGGRR); the surface's are 0xAARRGGBB.
struct Rgba {
    uint32_t r, g, b, a;
};

inline Rgba Unpack(uint32_t p) { return {p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24}; }

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

inline uint32_t Over(Rgba s, uint32_t d) {
    const uint32_t keep = 255 - s.a;
    const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
    return Pack(s.a + Div255(da * keep), Div255(s.r * s.a + dr * keep), Div255(s.g * s.a + dg * keep),
                Div255(s.b * s.a + db * keep));
}

constexpr int kFraction = 16;  // texel coordinates in 1/65536ths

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
    constexpr double kOne = 1 << kFraction;
    // Fixed steps, and each pixel's coordinates computed from its own x alone: the same texel
    // whatever the clip.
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
        // The x where both coordinates stay inside, found in floating point and widened; the
        // exact test is per pixel.
        double lo = quadX0, hi = quadX1;
        auto narrow = [&](double base, double step, double limit) {
            if (std::fabs(step) < 1e-12) {
                if (base < -1 || base > limit + 1) hi = lo;
                return;
            }
            double a = -base / step, b = (limit - base) / step;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::floor(a) - 2);
            hi = std::min(hi, std::ceil(b) + 2);
        };
        narrow(rowS, sX, sw);
        narrow(rowT, tX, sh);
        const int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi);
        uint32_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        for (int x = x0; x < x1; ++x) {
            const int64_t s = baseS + stepS * x, t = baseT + stepT * x;
            if (static_cast<uint64_t>(s) >= limitS || static_cast<uint64_t>(t) >= limitT) continue;
            const size_t at = static_cast<size_t>(src[1] + static_cast<int>(t >> kFraction)) * texWidth + src[0] +
                              static_cast<int>(s >> kFraction);
            Rgba c = Unpack(texels[at]);
            if (tinted) c = {Div255(c.r * tint[0]), Div255(c.g * tint[1]), Div255(c.b * tint[2]), Div255(c.a * tint[3])};
            if (!blend || c.a == 255)
                row[x] = Pack(c.a, c.r, c.g, c.b);
            else if (c.a != 0)
                row[x] = Over(c, row[x]);
        }
    }
}

}  // namespace engine
