#pragma once
// A frame as the device will draw it, and what changed between two such frames.
//
// The software surface keeps its pixels from one frame to the next, so only the pixels whose
// draws differ need drawing again. A pixel comes out the same when the draws that touch it are
// the same, in the same order, over the same background: the changed region is the union of
// the boxes of the draws that have no counterpart in the other frame.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture;

// Whole pixels, half-open: [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
    bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Contains(const PixelBox& o) const { return o.Empty() || (o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1); }
    PixelBox Intersect(const PixelBox& o) const;
    PixelBox Union(const PixelBox& o) const;
    bool operator==(const PixelBox&) const = default;
};

// One draw, resolved to what the device issues: which call, with which handle and rectangles.
struct DrawCommand {
    // Turned: a rotated textured rectangle drawn by our own software helper.
    enum class Kind : uint8_t { Fill, Copy, CopyEx, Geometry, Turned };
    Kind kind = Kind::Fill;
    bool blend = true;          // false: written without blending
    bool clipped = false;       // `clip` applies
    // A scaled copy: clipping it changes which source pixels land where, so it is drawn whole
    // or not at all.
    bool clipSensitive = false;
    uint8_t flip = 0;
    std::array<uint8_t, 4> color{255, 255, 255, 255};  // fill/vertex colour, or the handle's tint
    std::array<uint8_t, 4> tint{255, 255, 255, 255};   // the colour asked for
    void* handle = nullptr;                            // the backend texture, null for fills
    // Without a handle (on our own surface SDL's copy is made only when a draw needs it): the
    // texture stretches smoothly, not nearest-texel.
    bool smooth = true;
    const Texture* texture = nullptr;
    std::array<int, 4> src{};                          // x, y, w, h in the texture
    std::array<float, 4> dst{};                        // x, y, w, h in output pixels
    double angle = 0;
    std::array<float, 8> points{};                     // corners x, y of turned copies and geometry
    // `points` outline what it draws: pixels farther than `reach` outside are left as they were.
    bool outlined = false;
    float reach = 0;
    std::array<float, 8> uv{};
    PixelBox clip;
    PixelBox bounds;  // every pixel the draw may touch, inside its clip and the output

    // Keeps the texture (and so its upload) alive while this frame may be compared with the
    // next, so an address is never a different image.
    std::shared_ptr<const Texture> keep;

    // Draws the same pixels (everything but `keep`).
    bool SameDraw(const DrawCommand& o) const;
    // May change a pixel of the box.
    bool Reaches(const PixelBox& box) const;
    // Writes every pixel of its bounds whatever was there before.
    bool Opaque() const { return !blend && (kind == Kind::Fill || (kind == Kind::Copy && !clipSensitive)); }
};

// A few boxes covering the pixels to draw again; boxes never overlap.
class DirtyRegion {
public:
    static constexpr int kMaxBoxes = 16;

    void Reset(PixelBox output);
    // Adds a box (clamped to the output), merged with the boxes it lies close to or overlaps
    // much of; where the box around both would cover much more than the two, the new box is
    // cut around the other instead.
    void Add(PixelBox box);
    // Grows the region until no clip-sensitive draw lies partly inside a box.
    void Settle(const std::vector<DrawCommand>& frame);
    // The whole output at once.
    void Everything();

    int Count() const { return count_; }
    const PixelBox& Box(int i) const { return boxes_[static_cast<size_t>(i)]; }
    int64_t Area() const;
    bool IsEverything() const { return count_ == 1 && boxes_[0] == output_; }
    const PixelBox& Output() const { return output_; }

private:
    // Add, after `cuts` cuts of the box; past the last one it is merged with what it overlaps.
    void Insert(PixelBox box, int cuts);
    // Whether the box overlaps any box but the one numbered `except`.
    bool ReachesOthers(const PixelBox& box, int except) const;
    void Remove(int i);
    void MergeClosestPair();

    PixelBox output_;
    std::array<PixelBox, kMaxBoxes + 1> boxes_{};
    int count_ = 0;
};

// Whether the frame's opaque draws together write every pixel of the box (so the background
// under it never shows).
bool CoveredByOpaque(const std::vector<DrawCommand>& frame, const PixelBox& box);

// Adds to `region` the boxes of the draws of `before` and `after` that have no counterpart
// in the other frame, pairing the rest in order.
void AddChanges(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, DirtyRegion& region);

}  // namespace engine
