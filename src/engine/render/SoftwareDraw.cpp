#include "engine/render/SoftwareDraw.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
constexpr int kMostSmoothColumns = 4096;  // source columns a run of a smooth stretch weighs at once
constexpr size_t kPackedTexels = 128 * 1024;  // 512 KiB: a particle's or a bubble's source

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

// Asks for the bytes ahead of their use, a row before the row that reads them. The rows of a
// box lie a surface's or an atlas's row apart (a page or more), where the processor's own
// prefetching stops, so without this every row of every draw began by waiting for memory. A
// hint only: it never faults and changes no pixel.
inline void Prefetch(const uint32_t* from, const uint32_t* to) {
#if defined(__SSE2__)
    if (to <= from) return;
    const char* p = reinterpret_cast<const char*>(from);
    const char* end = reinterpret_cast<const char*>(to);
    for (; p < end; p += 64) _mm_prefetch(p, _MM_HINT_T0);
    _mm_prefetch(end - 1, _MM_HINT_T0);
#else
    (void)from;
    (void)to;
#endif
}

inline uint32_t Swizzle(uint32_t texel) { return (texel & 0xFF00FF00u) | ((texel & 0xFFu) << 16) | ((texel >> 16) & 0xFFu); }

inline Rgba Tinted(uint32_t texel, const std::array<uint8_t, 4>& tint) {
    const Rgba c = Unpack(texel);
    return {c.r * tint[0] / 255, c.g * tint[1] / 255, c.b * tint[2] / 255, c.a * tint[3] / 255};
}

// What a copy does with each texel, by SDL's blitter for it: written as it is (a plain copy),
// tinted and written (SDL's modulate), blended as SDL's unscaled alpha blit rounds, or tinted
// and blended as SDL's general blitters round (every tinted blend, and every blended stretch).
enum class Op { Write, WriteTinted, Blend, BlendTinted };

template <Op op>
inline void Put(uint32_t texel, uint32_t& out, const std::array<uint8_t, 4>& tint) {
    if constexpr (op == Op::Write) {
        out = Swizzle(texel);
    } else if constexpr (op == Op::WriteTinted) {
        const Rgba c = Tinted(texel, tint);
        out = Pack(c.a, c.r, c.g, c.b);
    } else if constexpr (op == Op::Blend) {
        const uint32_t alpha = texel >> 24;
        if (alpha == 0) return;
        out = alpha == 255 ? Swizzle(texel) : OverPlain(Unpack(texel), out);
    } else {
        const Rgba c = Tinted(texel, tint);
        if (c.a == 255)
            out = Pack(c.a, c.r, c.g, c.b);
        else if (c.a != 0)
            out = OverTinted(c, out);
    }
}

// Texel rows and columns of a stretch in SDL's 16.16 steps, starting half a step in.
struct Steps {
    uint32_t inc, start;
    Steps(int from, int to) : inc((static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to)), start(inc / 2) {}
    // The texel of output pixel i of the run.
    int At(int i) const { return static_cast<int>((start + static_cast<uint32_t>(i) * inc) >> 16); }
};

// SDL's smooth (linear) stretch along one axis, sample for sample: 16.16 steps from the first
// output pixel's centre (rounded once), weights in 128ths, the edge texel alone beyond the
// outermost texel centres.
struct SmoothSteps {
    int64_t start, step;
    int last;
    SmoothSteps(int from, int to)
        : start(FloorDiv((static_cast<int64_t>(from) - to) * 65536 + to, 2 * static_cast<int64_t>(to))),
          step((static_cast<int64_t>(from) << 16) / to),
          last(from - 1) {}
    // Output pixel i of the run: texels i0 and i1 (i0 + 1, or i0 again at the far edge), with
    // i1 weighing f / 128.
    void At(int i, int& i0, int& i1, uint32_t& f) const {
        const int64_t pos = start + static_cast<int64_t>(i) * step;
        i0 = pos < 0 ? 0 : static_cast<int>(pos >> 16);
        f = pos < 0 ? 0 : static_cast<uint32_t>(pos >> 9) & 127;
        if (i0 >= last) {
            i0 = last;
            f = 0;
        }
        i1 = std::min(i0 + 1, last);
    }
};

// n pixels of a smooth stretch's output row, from texel rows `row0` and `row1` (`row1` weighing
// fy / 128), starting at pixel `first` of the run; texels and results in texture order. Each
// channel is the four texels' weighted sum, rounded down once, as SDL's stretch rounds it.
void SmoothRow(const uint32_t* row0, const uint32_t* row1, uint32_t fy, const SmoothSteps& across, int first, int n,
               uint32_t* out) {
    int i0 = 0, i1 = 0;
    uint32_t fx = 0;
    if (across.step == 65536 && across.start == 0) {
        // Stretched only down (a sprite squashed and stretched): each pixel is its own column's
        // two texels, weighed (the weights across are 128 and 0, so one shift by 7).
        row0 += first;
        row1 += first;
        if (fy == 0) {
            std::copy_n(row0, n, out);
            return;
        }
        int k = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i w0 = _mm_set1_epi16(static_cast<int16_t>(128 - fy)), w1 = _mm_set1_epi16(static_cast<int16_t>(fy));
        for (; k + 4 <= n; k += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + k));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + k));
            const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                                            _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1)), 7);
            const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                                                            _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1)), 7);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; k < n; ++k) {
            uint32_t p = 0;
            for (int shift = 0; shift < 32; shift += 8)
                p |= ((((row0[k] >> shift) & 0xFF) * (128 - fy) + ((row1[k] >> shift) & 0xFF) * fy) >> 7) << shift;
            out[k] = p;
        }
        return;
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wy0 = _mm_set1_epi16(static_cast<int16_t>(128 - fy)), wy1 = _mm_set1_epi16(static_cast<int16_t>(fy));
    int firstLeft = 0, lastRight = 0;
    across.At(first, firstLeft, i1, fx);
    across.At(first + n - 1, i0, lastRight, fx);
    const int span = lastRight - firstLeft + 1;
    if (n > 0 && span <= kMostSmoothColumns) {
        // Columns first: each source column's two texels weighed down once (16 bits a channel,
        // under 2^15), then each pixel weighs its two columns across. The same sums as weighing
        // the four texels of every pixel, with each column weighed once instead of per pixel.
        alignas(16) static uint16_t columns[(kMostSmoothColumns + 2) * 4];  // the engine thread's alone
        const uint32_t* top = row0 + firstLeft;
        const uint32_t* bottom = row1 + firstLeft;
        int c = 0;
        for (; c + 2 <= span; c += 2) {
            const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + c)), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + c)), zero);
            _mm_store_si128(reinterpret_cast<__m128i*>(columns + 4 * c),
                            _mm_add_epi16(_mm_mullo_epi16(a, wy0), _mm_mullo_epi16(b, wy1)));
        }
        if (c < span) {
            const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(top[c])), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bottom[c])), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(columns + 4 * c),
                             _mm_add_epi16(_mm_mullo_epi16(a, wy0), _mm_mullo_epi16(b, wy1)));
        }
        // One column more, read beside the far edge's texel (which then weighs it 0).
        std::copy_n(columns + 4 * (span - 1), 4, columns + 4 * span);
        int64_t pos = across.start + static_cast<int64_t>(first) * across.step;
        auto pairAt = [&](uint32_t& f) {
            const int64_t p = std::max<int64_t>(pos, 0);
            int left = static_cast<int>(p >> 16);
            f = static_cast<uint32_t>(p >> 9) & 127;
            const bool edge = left >= across.last;
            left = edge ? across.last : left;
            f = edge ? 0 : f;
            pos += across.step;
            // This column's four sums and the next's, side by side per channel.
            const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * (left - firstLeft)));
            return _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
        };
        int k = 0;
        for (; k + 2 <= n; k += 2) {
            uint32_t fa = 0, fb = 0;
            const __m128i a = pairAt(fa), b = pairAt(fb);
            const __m128i sa = _mm_srli_epi32(_mm_madd_epi16(a, _mm_set1_epi32(static_cast<int>((fa << 16) | (128 - fa)))), 14);
            const __m128i sb = _mm_srli_epi32(_mm_madd_epi16(b, _mm_set1_epi32(static_cast<int>((fb << 16) | (128 - fb)))), 14);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(_mm_packs_epi32(sa, sb), zero));
        }
        if (k < n) {
            uint32_t fa = 0;
            const __m128i a = pairAt(fa);
            const __m128i sa = _mm_srli_epi32(_mm_madd_epi16(a, _mm_set1_epi32(static_cast<int>((fa << 16) | (128 - fa)))), 14);
            out[k] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sa, zero), zero)));
        }
        return;
    }
    for (int k = 0; k < n; ++k) {
        across.At(first + k, i0, i1, fx);
        // Left and right texel of each row side by side, widened to 16-bit channels; the
        // vertical sums stay under 2^15.
        const __m128i top = _mm_unpacklo_epi8(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row0[i0])), _mm_cvtsi32_si128(static_cast<int>(row0[i1]))), zero);
        const __m128i bottom = _mm_unpacklo_epi8(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row1[i0])), _mm_cvtsi32_si128(static_cast<int>(row1[i1]))), zero);
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1));
        // Each channel's left and right sums paired, then weighed across in one multiply-add.
        const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
        const __m128i wx = _mm_set1_epi32(static_cast<int>((fx << 16) | (128 - fx)));
        const __m128i sums = _mm_srli_epi32(_mm_madd_epi16(pairs, wx), 14);
        out[k] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sums, zero), zero)));
    }
#else
    for (int k = 0; k < n; ++k) {
        across.At(first + k, i0, i1, fx);
        uint32_t p = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            auto c = [shift](uint32_t texel) { return (texel >> shift) & 0xFF; };
            const uint32_t left = c(row0[i0]) * (128 - fy) + c(row1[i0]) * fy;
            const uint32_t right = c(row0[i1]) * (128 - fy) + c(row1[i1]) * fy;
            p |= ((left * (128 - fx) + right * fx) >> 14) << shift;
        }
        out[k] = p;
    }
#endif
}

#if defined(__SSE2__)
// Four pixels at a time, with the same arithmetic to the bit: products of two bytes fit 16-bit
// lanes, and x / 255 rounding down is (x + 1 + (x >> 8)) >> 8 for every such product.
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Texels R, G, B, A in memory to the surface's 0xAARRGGBB.
inline __m128i Swizzle4(__m128i t) {
    const __m128i ag = _mm_and_si128(t, _mm_set1_epi32(static_cast<int>(0xFF00FF00u)));
    const __m128i r = _mm_slli_epi32(_mm_and_si128(t, _mm_set1_epi32(0xFF)), 16);
    const __m128i b = _mm_and_si128(_mm_srli_epi32(t, 16), _mm_set1_epi32(0xFF));
    return _mm_or_si128(ag, _mm_or_si128(r, b));
}

// Each pixel's alpha (lane 3 of its four 16-bit channels) in all four of its lanes.
inline __m128i SpreadAlpha(__m128i c16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Two pixels' worth of 16-bit channels of the tint, in the surface's order B, G, R, A.
inline __m128i Tint16(const std::array<uint8_t, 4>& t) {
    return _mm_setr_epi16(t[2], t[1], t[0], t[3], t[2], t[1], t[0], t[3]);
}

// Plain blend of two pixels' channels (the unscaled alpha blit's rounding).
inline __m128i OverPlain2(__m128i s16, __m128i d16) {
    const __m128i a = SpreadAlpha(s16);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    // The source's own alpha lane counts as 255: the result's alpha is 255 * a >> 8 + ...
    const __m128i s = _mm_or_si128(s16, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, a), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, keep), 8));
}

// Tinted blend of two pixels' channels, `c16` already tinted: exact for alpha 0 and 255 too.
inline __m128i OverTinted2(__m128i c16, __m128i d16) {
    const __m128i a = SpreadAlpha(c16);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i c = _mm_or_si128(c16, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255));  // alpha * 255 / 255
    return _mm_add_epi16(Div255(_mm_mullo_epi16(c, a)), Div255(_mm_mullo_epi16(d16, keep)));
}

template <Op op>
inline __m128i Put4(__m128i texels, __m128i d, __m128i tint16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = Swizzle4(texels);
    if constexpr (op == Op::Write) {
        return s;
    } else if constexpr (op == Op::WriteTinted) {
        const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tint16));
        const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tint16));
        return _mm_packus_epi16(lo, hi);
    } else if constexpr (op == Op::Blend) {
        const __m128i lo = OverPlain2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = OverPlain2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        const __m128i alpha = _mm_srli_epi32(texels, 24);
        const __m128i blended = _mm_packus_epi16(lo, hi);
        // Opaque texels are written as they are, clear ones leave the pixel.
        return Select(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)), s,
                      Select(_mm_cmpeq_epi32(alpha, zero), d, blended));
    } else {
        const __m128i lo = OverTinted2(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tint16)), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = OverTinted2(Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tint16)), _mm_unpackhi_epi8(d, zero));
        return _mm_packus_epi16(lo, hi);
    }
}
#endif

// n texels onto n pixels.
template <Op op>
void Row(const uint32_t* in, uint32_t* out, int n, const std::array<uint8_t, 4>& tint) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i tint16 = Tint16(tint);
    // Blended art is mostly clear or opaque: four clear texels leave the pixels, four opaque
    // untinted ones are written as they are.
    const bool tintedAlpha = tint[3] != 255;
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i d = _mm_setzero_si128();
        if constexpr (op == Op::Blend || op == Op::BlendTinted) {
            const __m128i alpha = _mm_srli_epi32(t, 24);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
            if (op == Op::Blend || !tintedAlpha) {
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
                    // Opaque: the result is the (tinted) texel whatever is under it.
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                                     Put4<op == Op::Blend ? Op::Write : Op::WriteTinted>(t, d, tint16));
                    continue;
                }
            }
            d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Put4<op>(t, d, tint16));
    }
#endif
    for (; i < n; ++i) Put<op>(in[i], out[i], tint);
}

template <Op op>
void CopyRows(const SurfaceView& target, const PixelBox& box, const Texture& texture, const std::array<int, 4>& src,
              int dx, int dy, const Steps* across, const Steps* down, const std::array<uint8_t, 4>& tint) {
    const uint32_t* texels = texture.Pixels().data();
    const size_t texWidth = static_cast<size_t>(texture.Width());
    constexpr int kRun = 256;
    uint32_t gathered[kRun];
    // The texels a row of the box reads, from the row's start.
    const int first = across ? across->At(box.x0 - dx) : box.x0 - dx;
    const int last = across ? across->At(box.x1 - 1 - dx) : box.x1 - 1 - dx;
    auto rowOf = [&](int y) {
        return texels + static_cast<size_t>(src[1] + (down ? down->At(y - dy) : y - dy)) * texWidth + src[0];
    };
    for (int y = box.y0; y < box.y1; ++y) {
        const uint32_t* row = rowOf(y);
        uint32_t* out = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        if (y + 1 < box.y1) {
            const uint32_t* next = rowOf(y + 1);
            Prefetch(next + first, next + last + 1);
            Prefetch(out + target.pitch + box.x0, out + target.pitch + box.x1);
        }
        if (!across) {
            Row<op>(row + (box.x0 - dx), out + box.x0, box.x1 - box.x0, tint);
            continue;
        }
        // A stretched row: its texels gathered a run at a time, then drawn as an unscaled one.
        uint32_t pos = across->start + static_cast<uint32_t>(box.x0 - dx) * across->inc;
        for (int x = box.x0; x < box.x1; x += kRun) {
            const int n = std::min(kRun, box.x1 - x);
            for (int k = 0; k < n; ++k, pos += across->inc) gathered[k] = row[pos >> 16];
            Row<op>(gathered, out + x, n, tint);
        }
    }
}

template <Op op>
void SmoothRows(const SurfaceView& target, const PixelBox& box, const Texture& texture, const std::array<int, 4>& src,
                int dx, int dy, const SmoothSteps& across, const SmoothSteps& down, const std::array<uint8_t, 4>& tint) {
    const uint32_t* texels = texture.Pixels().data() + static_cast<size_t>(src[1]) * texture.Width() + src[0];
    const size_t texWidth = static_cast<size_t>(texture.Width());
    constexpr int kRun = 256;
    uint32_t stretched[kRun];
    // The source columns a row of the box weighs.
    int first = 0, last = 0, unused = 0;
    uint32_t f = 0;
    across.At(box.x0 - dx, first, unused, f);
    across.At(box.x1 - 1 - dx, unused, last, f);
    for (int y = box.y0; y < box.y1; ++y) {
        int ty0 = 0, ty1 = 0;
        uint32_t fy = 0;
        down.At(y - dy, ty0, ty1, fy);
        const uint32_t* row0 = texels + static_cast<size_t>(ty0) * texWidth;
        const uint32_t* row1 = texels + static_cast<size_t>(ty1) * texWidth;
        uint32_t* out = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        if (y + 1 < box.y1) {
            int ny0 = 0, ny1 = 0;
            down.At(y + 1 - dy, ny0, ny1, f);
            for (const int ny : {ny0, ny1}) {
                const uint32_t* next = texels + static_cast<size_t>(ny) * texWidth;
                if (next != row0 && next != row1) Prefetch(next + first, next + last + 1);
            }
            Prefetch(out + target.pitch + box.x0, out + target.pitch + box.x1);
        }
        // A run of the stretched row, then drawn as an unscaled copy draws it.
        for (int x = box.x0; x < box.x1; x += kRun) {
            const int n = std::min(kRun, box.x1 - x);
            SmoothRow(row0, row1, fy, across, x - dx, n, stretched);
            Row<op>(stretched, out + x, n, tint);
        }
    }
}

void SmoothWith(Op op, const SurfaceView& target, const PixelBox& box, const Texture& texture,
                const std::array<int, 4>& src, int dx, int dy, const SmoothSteps& across, const SmoothSteps& down,
                const std::array<uint8_t, 4>& tint) {
    switch (op) {
        case Op::Write: return SmoothRows<Op::Write>(target, box, texture, src, dx, dy, across, down, tint);
        case Op::WriteTinted: return SmoothRows<Op::WriteTinted>(target, box, texture, src, dx, dy, across, down, tint);
        case Op::Blend: return SmoothRows<Op::Blend>(target, box, texture, src, dx, dy, across, down, tint);
        case Op::BlendTinted: return SmoothRows<Op::BlendTinted>(target, box, texture, src, dx, dy, across, down, tint);
    }
}

void CopyWith(Op op, const SurfaceView& target, const PixelBox& box, const Texture& texture,
              const std::array<int, 4>& src, int dx, int dy, const Steps* across, const Steps* down,
              const std::array<uint8_t, 4>& tint) {
    switch (op) {
        case Op::Write: return CopyRows<Op::Write>(target, box, texture, src, dx, dy, across, down, tint);
        case Op::WriteTinted: return CopyRows<Op::WriteTinted>(target, box, texture, src, dx, dy, across, down, tint);
        case Op::Blend: return CopyRows<Op::Blend>(target, box, texture, src, dx, dy, across, down, tint);
        case Op::BlendTinted: return CopyRows<Op::BlendTinted>(target, box, texture, src, dx, dy, across, down, tint);
    }
}

// SDL's fill: written as it is, or blended over with the colour premultiplied first.
void Fill(const SurfaceView& target, const PixelBox& box, const std::array<uint8_t, 4>& c, bool blend) {
    if (!blend) {
        const uint32_t p = Pack(c[3], c[0], c[1], c[2]);
        for (int y = box.y0; y < box.y1; ++y) {
            uint32_t* out = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
            std::fill(out + box.x0, out + box.x1, p);
        }
        return;
    }
    const uint32_t a = c[3], keep = 255 - a;
    const uint32_t r = c[0] * a / 255, g = c[1] * a / 255, b = c[2] * a / 255;
#if defined(__SSE2__)
    const __m128i keep16 = _mm_set1_epi16(static_cast<int16_t>(keep));
    const __m128i colour16 = _mm_setr_epi16(static_cast<int16_t>(b), static_cast<int16_t>(g), static_cast<int16_t>(r),
                                            static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(g),
                                            static_cast<int16_t>(r), static_cast<int16_t>(a));
    const __m128i zero = _mm_setzero_si128();
#endif
    for (int y = box.y0; y < box.y1; ++y) {
        uint32_t* out = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        if (y + 1 < box.y1) Prefetch(out + target.pitch + box.x0, out + target.pitch + box.x1);
        int x = box.x0;
#if defined(__SSE2__)
        for (; x + 4 <= box.x1; x += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
            const __m128i lo = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep16)), colour16);
            const __m128i hi = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep16)), colour16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < box.x1; ++x) {
            const uint32_t d = out[x];
            out[x] = Pack(keep * (d >> 24) / 255 + a, keep * ((d >> 16) & 0xFF) / 255 + r,
                          keep * ((d >> 8) & 0xFF) / 255 + g, keep * (d & 0xFF) / 255 + b);
        }
    }
}

bool HoldsPixels(const Texture& texture) {
    return texture.Width() > 0 && texture.Height() > 0 &&
           texture.Pixels().size() >= static_cast<size_t>(texture.Width()) * static_cast<size_t>(texture.Height());
}

// How Copy draws a command, decided before any pixel is written.
struct CopyPlan {
    bool ours = false;  // else SDL's to draw
    bool stretched = false;
    bool smooth = false;
    bool insideSurface = false;
    PixelBox dst;
};

// `clip` is the clip SDL would be given (the command's own, within the surface, and for
// DrawOnSurface the area too).
CopyPlan PlanCopy(int surfaceWidth, int surfaceHeight, const PixelBox& clip, const DrawCommand& d) {
    CopyPlan plan;
    if (!d.texture || d.flip != 0 || !HoldsPixels(*d.texture)) return plan;
    const Texture& texture = *d.texture;
    const std::array<int, 4>& src = d.src;
    if (src[2] <= 0 || src[3] <= 0 || src[0] < 0 || src[1] < 0 || src[0] + src[2] > texture.Width() ||
        src[1] + src[3] > texture.Height())
        return plan;
    // The renderer's whole-pixel destination, as SDL's software renderer takes it.
    const int dx = static_cast<int>(d.dst[0]), dy = static_cast<int>(d.dst[1]);
    const int dw = static_cast<int>(d.dst[2]), dh = static_cast<int>(d.dst[3]);
    plan.dst = {dx, dy, dx + dw, dy + dh};
    plan.ours = true;
    // A plain copy too: SDL copies rows as they are only into a surface of its own pixel
    // format, and into a window's surface without alpha it converts each pixel, several
    // times slower than our swizzle.
    if (dw <= 0 || dh <= 0 || (dw == src[2] && dh == src[3])) return plan;
    plan.stretched = true;
    SDL_ScaleMode mode = d.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if ((d.handle && SDL_GetTextureScaleMode(static_cast<SDL_Texture*>(d.handle), &mode) != 0) ||
        (mode != SDL_ScaleModeNearest && mode != SDL_ScaleModeLinear) || dw > 0xFFFF || dh > 0xFFFF ||
        src[2] > 0xFFFF || src[3] > 0xFFFF) {
        plan.ours = false;
        return plan;
    }
    plan.smooth = mode == SDL_ScaleModeLinear;
    plan.insideSurface = PixelBox{0, 0, surfaceWidth, surfaceHeight}.Contains(plan.dst);
    // Over the surface's edge SDL stretches the whole image into a temporary one, then copies
    // that as it copies an unscaled image: a clip only cuts it. Inside the surface SDL
    // stretches straight onto it, and a clip that cuts the copy moves its texels: that one is
    // SDL's to draw.
    if (plan.insideSurface && plan.dst.Intersect(clip) != plan.dst) plan.ours = plan.dst.Intersect(clip).Empty();
    return plan;
}

// Draws the copy where `clip` and `area` meet: `clip` is the one SDL would be given, `area`
// only limits the pixels written.
bool Copy(const SurfaceView& target, const PixelBox& clip, const PixelBox& area, const DrawCommand& d) {
    const CopyPlan plan = PlanCopy(target.width, target.height, clip, d);
    if (!plan.ours) return false;
    const PixelBox box = plan.dst.Intersect(clip).Intersect(area);
    if (box.Empty()) return true;
    const Texture& texture = *d.texture;
    const std::array<int, 4>& src = d.src;
    const int dx = plan.dst.x0, dy = plan.dst.y0, dw = plan.dst.x1 - dx, dh = plan.dst.y1 - dy;
    const bool tinted = d.color != std::array<uint8_t, 4>{255, 255, 255, 255};
    const Op unscaledOp = d.blend ? (tinted ? Op::BlendTinted : Op::Blend) : (tinted ? Op::WriteTinted : Op::Write);
    if (!plan.stretched) {
        CopyWith(unscaledOp, target, box, texture, src, dx, dy, nullptr, nullptr, d.color);
    } else if (plan.smooth) {
        // SDL stretches the whole image smoothly into a temporary one, then copies that as it
        // copies an unscaled image.
        SmoothWith(unscaledOp, target, box, texture, src, dx, dy, SmoothSteps(src[2], dw), SmoothSteps(src[3], dh), d.color);
    } else if (!plan.insideSurface) {
        const Steps across(src[2], dw), down(src[3], dh);
        CopyWith(unscaledOp, target, box, texture, src, dx, dy, &across, &down, d.color);
    } else {
        const Steps across(src[2], dw), down(src[3], dh);
        CopyWith(d.blend ? Op::BlendTinted : (tinted ? Op::WriteTinted : Op::Write), target, box, texture, src, dx, dy,
                 &across, &down, d.color);
    }
    return true;
}

PixelBox OwnClip(const SurfaceView& target, const DrawCommand& d) {
    const PixelBox surface{0, 0, target.width, target.height};
    return d.clipped ? d.clip.Intersect(surface) : surface;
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
    const Op op = blend ? (tinted ? Op::BlendTinted : Op::Blend) : (tinted ? Op::WriteTinted : Op::Write);
    // A turned quad walks its source across rows that lie a whole atlas row apart (a memory page
    // or more): a small source is first copied into packed rows, which stay in the caches.
    const uint32_t* texels = texture.Pixels().data() + static_cast<size_t>(src[1]) * texture.Width() + src[0];
    size_t texWidth = static_cast<size_t>(texture.Width());
    static uint32_t packed[kPackedTexels];  // drawing runs on the engine thread alone
    if (static_cast<size_t>(sw) * static_cast<size_t>(sh) <= kPackedTexels) {
        for (int row = 0; row < sh; ++row)
            std::copy_n(texels + static_cast<size_t>(row) * texWidth, sw, packed + static_cast<size_t>(row) * sw);
        texels = packed;
        texWidth = static_cast<size_t>(sw);
    }
    constexpr int kRun = 256;
    uint32_t gathered[kRun];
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
        uint32_t* out = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        if (y + 1 < y1) Prefetch(out + target.pitch + quadX0, out + target.pitch + quadX1);
        if (x0 >= x1) continue;
        int64_t s = baseS + stepS * x0, t = baseT + stepT * x0;
        // The row's texels gathered a run at a time, then drawn as an unscaled copy draws them.
        for (int x = x0; x < x1;) {
            const int n = std::min(kRun, x1 - x);
            for (int k = 0; k < n; ++k, s += stepS, t += stepT)
                gathered[k] = texels[static_cast<size_t>(t >> kFraction) * texWidth + static_cast<size_t>(s >> kFraction)];
            switch (op) {
                case Op::Write: Row<Op::Write>(gathered, out + x, n, tint); break;
                case Op::WriteTinted: Row<Op::WriteTinted>(gathered, out + x, n, tint); break;
                case Op::Blend: Row<Op::Blend>(gathered, out + x, n, tint); break;
                case Op::BlendTinted: Row<Op::BlendTinted>(gathered, out + x, n, tint); break;
            }
            x += n;
        }
    }
}

void StretchSmoothly(const Texture& texture, const std::array<int, 4>& src, int w, int h, uint32_t* out) {
    if (w <= 0 || h <= 0 || src[2] <= 0 || src[3] <= 0) return;
    const uint32_t* texels = texture.Pixels().data() + static_cast<size_t>(src[1]) * texture.Width() + src[0];
    const size_t texWidth = static_cast<size_t>(texture.Width());
    const SmoothSteps across(src[2], w), down(src[3], h);
    for (int y = 0; y < h; ++y) {
        int ty0 = 0, ty1 = 0;
        uint32_t fy = 0;
        down.At(y, ty0, ty1, fy);
        SmoothRow(texels + static_cast<size_t>(ty0) * texWidth, texels + static_cast<size_t>(ty1) * texWidth, fy, across,
                  0, w, out + static_cast<size_t>(y) * static_cast<size_t>(w));
    }
}

namespace {

bool Draw(const SurfaceView& target, const DrawCommand& d, const PixelBox& area, bool partOfWhole) {
    const PixelBox clip = OwnClip(target, d).Intersect(area);
    switch (d.kind) {
        case DrawCommand::Kind::Fill: {
            // SDL's software fill takes whole pixels, at least one.
            const int x = static_cast<int>(d.dst[0]), y = static_cast<int>(d.dst[1]);
            const int w = std::max(static_cast<int>(d.dst[2]), 1), h = std::max(static_cast<int>(d.dst[3]), 1);
            const PixelBox box = PixelBox{x, y, x + w, y + h}.Intersect(clip);
            if (!box.Empty()) Fill(target, box, d.color, d.blend);
            return true;
        }
        case DrawCommand::Kind::Copy:
            return partOfWhole ? Copy(target, OwnClip(target, d), area, d) : Copy(target, clip, clip, d);
        case DrawCommand::Kind::Turned: {
            if (!d.texture) return false;
            const Vec2 corners[4] = {{d.points[0], d.points[1]}, {d.points[2], d.points[3]}, {d.points[4], d.points[5]},
                                     {d.points[6], d.points[7]}};
            DrawTurnedQuad(target, clip, *d.texture, d.src, corners, d.color, d.blend);
            return true;
        }
        case DrawCommand::Kind::CopyEx:
        case DrawCommand::Kind::Geometry:
            return false;
    }
    return false;
}

}  // namespace

bool DrawOnSurface(const SurfaceView& target, const DrawCommand& d, const PixelBox& area) {
    return Draw(target, d, area, false);
}

bool DrawPartOnSurface(const SurfaceView& target, const DrawCommand& d, const PixelBox& area) {
    return Draw(target, d, area, true);
}

bool DrawsEveryPartOnSurface(int width, int height, const DrawCommand& d) {
    switch (d.kind) {
        case DrawCommand::Kind::Fill: return true;
        case DrawCommand::Kind::Turned: return d.texture != nullptr;
        case DrawCommand::Kind::Copy: {
            const SurfaceView size{nullptr, width, height, width};
            return PlanCopy(width, height, OwnClip(size, d), d).ours;
        }
        case DrawCommand::Kind::CopyEx:
        case DrawCommand::Kind::Geometry:
            return false;
    }
    return false;
}

}  // namespace engine
