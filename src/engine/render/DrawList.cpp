#include "engine/render/DrawList.h"

#include <algorithm>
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
    return kind == o.kind && blend == o.blend && clipped == o.clipped && wholeHandle == o.wholeHandle &&
           clipSensitive == o.clipSensitive && flip == o.flip && color == o.color && tint == o.tint && handle == o.handle &&
           texture == o.texture && src == o.src && dst == o.dst && angle == o.angle && points == o.points &&
           uv == o.uv && clip == o.clip && bounds == o.bounds;
}

namespace {

// Two boxes are drawn as one when that costs little more than drawing both.
bool WorthMerging(const PixelBox& a, const PixelBox& b) {
    if (a.Overlaps(b)) return true;
    return a.Union(b).Area() <= (a.Area() + b.Area()) * 5 / 4 + 4096;
}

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

void DirtyRegion::Add(PixelBox box) {
    box = box.Intersect(output_);
    if (box.Empty()) return;
    // Merging can make the grown box reach others: go round until it reaches none.
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < count_; ++i) {
            const PixelBox& other = boxes_[static_cast<size_t>(i)];
            if (other.Contains(box)) return;
            if (!WorthMerging(box, other)) continue;
            box = box.Union(other);
            Remove(i);
            merged = true;
            break;
        }
    }
    boxes_[static_cast<size_t>(count_++)] = box;
    if (count_ > kMaxBoxes) MergeClosestPair();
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
    Add(merged);  // may reach further boxes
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
                    Add(c.bounds);
                    grown = true;
                    break;
                }
            }
        }
    }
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
