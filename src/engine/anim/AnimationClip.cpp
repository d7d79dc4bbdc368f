/*
 * Holds a clip's tracks, events and sprites and computes a track's value at a given time. A loader
 * adds the parts and then calls FinishBuilding, which settles the length; sampling relies on keys
 * being sorted by time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/math/Vec.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
constexpr float kMinLength = 1.0f / 60.0f;
constexpr struct {
    AnimProperty property;
    std::string_view name;
} kPropertyNames[] = {
    {AnimProperty::LocalPosition, "localPosition"}, {AnimProperty::LocalRotation, "localRotation"},
    {AnimProperty::LocalScale, "localScale"},       {AnimProperty::Color, "color"},
    {AnimProperty::Alpha, "alpha"},                 {AnimProperty::Sprite, "sprite"},
    {AnimProperty::Active, "active"},
};
}  // namespace

std::string_view AnimPropertyName(AnimProperty property) {
    for (const auto& e : kPropertyNames)
        if (e.property == property) return e.name;
    return {};
}

bool AnimPropertyParse(std::string_view name, AnimProperty& out) {
    for (const auto& e : kPropertyNames)
        if (e.name == name) {
            out = e.property;
            return true;
        }
    return false;
}

// Needs at least one key. With keys 0 at 0 s and 10 at 1 s, t = 0.25 gives u = 0.25 and the value
// 2.5.
void SampleTrack(const AnimTrack& track, float t, float out[4]) {
    const auto& keys = track.keys;
    // The first key after t; the one before it is where the value comes from.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const AnimKey& k) { return time < k.time; });
    if (next == keys.begin() || next == keys.end() || AnimPropertySteps(track.property)) {
        // Before the first key there is no earlier one to take, so the first is used. A time
        // exactly on a key selects that key, because the search finds the first one strictly
        // later.
        const AnimKey& k = next == keys.begin() ? keys.front() : *(next - 1);
        std::copy(k.v, k.v + 4, out);
        return;
    }
    const AnimKey& a = *(next - 1);
    const AnimKey& b = *next;
    // Strictly increasing key times keep this divisor above zero.
    const float u = (t - a.time) / (b.time - a.time);
    for (int i = 0; i < 4; ++i) out[i] = Lerp(a.v[i], b.v[i], u);
}

void AnimationClip::SetLength(float seconds) {
    // The minimum applies to explicit lengths too: 0.005 s becomes 1/60 s. The flag then keeps
    // FinishBuilding from replacing the length.
    length_ = std::max(seconds, kMinLength);
    explicitLength_ = true;
}

void AnimationClip::AddTrack(AnimTrack track) { tracks_.push_back(std::move(track)); }

void AnimationClip::AddEvent(AnimEvent event) {
    // Inserting after events of equal time keeps those in the order they were added.
    const auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                                     [](float time, const AnimEvent& e) { return time < e.time; });
    events_.insert(at, std::move(event));
}

// The table is not searched for duplicates, so adding one sprite twice gives two indices.
int AnimationClip::AddSprite(std::shared_ptr<const Sprite> sprite) {
    sprites_.push_back(std::move(sprite));
    return static_cast<int>(sprites_.size()) - 1;
}

void AnimationClip::FinishBuilding() {
    if (explicitLength_) return;
    float last = 0;
    // Only the last key of each track is looked at, which is enough because keys are in time
    // order.
    for (const auto& t : tracks_)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    for (const auto& e : events_) last = std::max(last, e.time);
    length_ = std::max(last, kMinLength);
}

}  // namespace engine
