#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

PixelBox PixelBox::Intersect(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.Empty() ? PixelBox{} : r;
}

PixelBox PixelBox::Union(const PixelBox& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

bool DrawCommand::SameDraw(const DrawCommand& o) const {
    return kind == o.kind && blend == o.blend && clipped == o.clipped &&
           clipSensitive == o.clipSensitive && flip == o.flip && color == o.color && tint == o.tint && handle == o.handle &&
           texture == o.texture && src == o.src && dst == o.dst && angle == o.angle && points == o.points &&
           uv == o.uv && outlined == o.outlined && reach == o.reach && clip == o.clip && bounds == o.bounds;
}

bool DrawCommand::Reaches(const PixelBox& box) const {
    if (!bounds.Overlaps(box)) return false;
    if (!outlined) return true;
    // A turned quad and a box are apart when one of the quad's two edge directions separates
    // them (the box's own axes are the bounds' test).
    const float bx[4] = {static_cast<float>(box.x0), static_cast<float>(box.x1), static_cast<float>(box.x1),
                         static_cast<float>(box.x0)};
    const float by[4] = {static_cast<float>(box.y0), static_cast<float>(box.y0), static_cast<float>(box.y1),
                         static_cast<float>(box.y1)};
    for (int edge = 0; edge < 2; ++edge) {
        const float ex = points[2 * edge + 2] - points[2 * edge], ey = points[2 * edge + 3] - points[2 * edge + 1];
        const float length = std::hypot(ex, ey);
        if (!(length > 0)) continue;
        const float nx = -ey / length, ny = ex / length;  // unit normal
        float q0 = 0, q1 = 0, b0 = 0, b1 = 0;
        for (int i = 0; i < 4; ++i) {
            const float q = points[static_cast<size_t>(2 * i)] * nx + points[static_cast<size_t>(2 * i + 1)] * ny;
            const float b = bx[i] * nx + by[i] * ny;
            q0 = i ? std::min(q0, q) : q;
            q1 = i ? std::max(q1, q) : q;
            b0 = i ? std::min(b0, b) : b;
            b1 = i ? std::max(b1, b) : b;
        }
        if (b1 < q0 - reach || b0 > q1 + reach) return false;
    }
    return true;
}

namespace {

// Two boxes are drawn as one when that costs little more than drawing what both cover.
bool WorthMerging(const PixelBox& a, const PixelBox& b) {
    const int64_t both = a.Area() + b.Area() - a.Intersect(b).Area();
    return a.Union(b).Area() <= both * 9 / 8 + 4096;
}

// How many times a box is cut around others before it is merged with them instead.
constexpr int kMostCuts = 4;

}  // namespace

void DirtyRegion::Reset(PixelBox output) {
    output_ = output;
    count_ = 0;
}

void DirtyRegion::Everything() {
    boxes_[0] = output_;
    count_ = output_.Empty() ? 0 : 1;
}

int64_t DirtyRegion::Area() const {
    int64_t area = 0;
    for (int i = 0; i < count_; ++i) area += boxes_[static_cast<size_t>(i)].Area();
    return area;
}

void DirtyRegion::Remove(int i) {
    boxes_[static_cast<size_t>(i)] = boxes_[static_cast<size_t>(count_ - 1)];
    --count_;
}

void DirtyRegion::Add(PixelBox box) { Insert(box, 0); }

void DirtyRegion::Insert(PixelBox box, int cuts) {
    box = box.Intersect(output_);
    if (box.Empty()) return;
    // Merging can make the grown box reach others: go round until it reaches none.
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < count_; ++i) {
            const PixelBox other = boxes_[static_cast<size_t>(i)];
            if (other.Contains(box)) return;
            const bool overlap = box.Overlaps(other);
            if (overlap && cuts < kMostCuts && !box.Contains(other) && !WorthMerging(box, other)) {
                // Two boxes that overlap only in part (a bubble over the edge of the hand's box):
                // the parts of this one around the other, each added on its own, instead of
                // the box around both.
                const PixelBox pieces[4] = {{box.x0, box.y0, box.x1, other.y0},
                                            {box.x0, other.y1, box.x1, box.y1},
                                            {box.x0, std::max(box.y0, other.y0), other.x0, std::min(box.y1, other.y1)},
                                            {other.x1, std::max(box.y0, other.y0), box.x1, std::min(box.y1, other.y1)}};
                for (const PixelBox& piece : pieces)
                    if (!piece.Empty()) Insert(piece, cuts + 1);
                return;
            }
            if (!overlap && (!WorthMerging(box, other) || ReachesOthers(box.Union(other), i))) continue;
            box = box.Union(other);
            Remove(i);
            merged = true;
            break;
        }
    }
    boxes_[static_cast<size_t>(count_++)] = box;
    if (count_ > kMaxBoxes) MergeClosestPair();
}

bool DirtyRegion::ReachesOthers(const PixelBox& box, int except) const {
    for (int i = 0; i < count_; ++i)
        if (i != except && box.Overlaps(boxes_[static_cast<size_t>(i)])) return true;
    return false;
}

void DirtyRegion::MergeClosestPair() {
    int bestA = 0, bestB = 1;
    int64_t bestGrowth = std::numeric_limits<int64_t>::max();
    for (int a = 0; a < count_; ++a)
        for (int b = a + 1; b < count_; ++b) {
            const PixelBox& pa = boxes_[static_cast<size_t>(a)];
            const PixelBox& pb = boxes_[static_cast<size_t>(b)];
            const int64_t growth = pa.Union(pb).Area() - pa.Area() - pb.Area();
            if (growth < bestGrowth) {
                bestGrowth = growth;
                bestA = a;
                bestB = b;
            }
        }
    const PixelBox merged = boxes_[static_cast<size_t>(bestA)].Union(boxes_[static_cast<size_t>(bestB)]);
    Remove(bestB);  // bestB > bestA, so bestA keeps its place
    Remove(bestA);
    Insert(merged, kMostCuts);  // may reach further boxes: merged with them, so the count falls
}

void DirtyRegion::Settle(const std::vector<DrawCommand>& frame) {
    // Every step grows the covered area, so this ends.
    for (bool grown = true; grown;) {
        grown = false;
        for (const DrawCommand& c : frame) {
            if (!c.clipSensitive || c.bounds.Empty()) continue;
            for (int i = 0; i < count_; ++i) {
                const PixelBox& box = boxes_[static_cast<size_t>(i)];
                if (box.Overlaps(c.bounds) && !box.Contains(c.bounds)) {
                    // In one box, never cut.
                    Insert(c.bounds, kMostCuts);
                    grown = true;
                    break;
                }
            }
        }
    }
}

bool CoveredByOpaque(const std::vector<DrawCommand>& frame, const PixelBox& box) {
    // What is left of the box, cut around each opaque draw in turn; too many pieces: give up.
    constexpr int kMaxPieces = 32;
    std::array<PixelBox, kMaxPieces> left{box}, next{};
    int count = box.Empty() ? 0 : 1;
    for (const DrawCommand& c : frame) {
        if (count == 0) break;
        if (!c.Opaque() || !c.bounds.Overlaps(box)) continue;
        const PixelBox& o = c.bounds;
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const PixelBox& p = left[static_cast<size_t>(i)];
            if (!p.Overlaps(o)) {
                if (kept == kMaxPieces) return false;
                next[static_cast<size_t>(kept++)] = p;
                continue;
            }
            const PixelBox pieces[4] = {{p.x0, p.y0, p.x1, o.y0},
                                        {p.x0, o.y1, p.x1, p.y1},
                                        {p.x0, std::max(p.y0, o.y0), o.x0, std::min(p.y1, o.y1)},
                                        {o.x1, std::max(p.y0, o.y0), p.x1, std::min(p.y1, o.y1)}};
            for (const PixelBox& piece : pieces) {
                if (piece.Empty()) continue;
                if (kept == kMaxPieces) return false;
                next[static_cast<size_t>(kept++)] = piece;
            }
        }
        std::swap(left, next);
        count = kept;
    }
    return count == 0;
}

void AddChanges(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, DirtyRegion& region) {
    // Greedy pairing with a short look-ahead: an inserted or removed draw (a particle, a text
    // that appears) does not unpair every draw after it.
    constexpr size_t kLookAhead = 8;
    size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i].SameDraw(after[j])) {
            ++i;
            ++j;
            continue;
        }
        size_t skipBefore = 0, skipAfter = 0;
        for (size_t k = 1; k <= kLookAhead && i + k < before.size(); ++k)
            if (before[i + k].SameDraw(after[j])) {
                skipBefore = k;
                break;
            }
        for (size_t k = 1; k <= kLookAhead && j + k < after.size(); ++k)
            if (before[i].SameDraw(after[j + k])) {
                skipAfter = k;
                break;
            }
        if (skipBefore && (!skipAfter || skipBefore <= skipAfter)) {
            for (size_t k = 0; k < skipBefore; ++k) region.Add(before[i + k].bounds);
            i += skipBefore;
        } else if (skipAfter) {
            for (size_t k = 0; k < skipAfter; ++k) region.Add(after[j + k].bounds);
            j += skipAfter;
        } else {
            region.Add(before[i++].bounds);
            region.Add(after[j++].bounds);
        }
    }
    for (; i < before.size(); ++i) region.Add(before[i].bounds);
    for (; j < after.size(); ++j) region.Add(after[j].bounds);
}

}  // namespace engine
