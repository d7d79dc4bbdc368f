#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/FieldReader.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (!(time > keys_.front().time)) return keys_.front().value;  // also NaN
    if (time >= keys_.back().time) return keys_.back().value;
    // The segment whose right key is the first key after `time`.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

namespace {
// Curve data comes from files: keep out-of-range numbers inside float instead of converting
// them directly (undefined behaviour).
float Narrow(double d) {
    if (std::isnan(d)) return 0;
    return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}
}  // namespace

AnimationCurve AnimationCurve::Read(const FieldReader& curve) {
    std::vector<Keyframe> keys;
    for (const auto& key : curve.ObjectList("keys")) {
        Keyframe k;
        k.time = Narrow(key->Number("time"));
        k.value = Narrow(key->Number("value"));
        k.inTangent = Narrow(key->Number("inTangent"));
        k.outTangent = Narrow(key->Number("outTangent"));
        if (!key->Has("time") || !key->Has("value")) key->Error("a curve key needs 'time' and 'value'");
        keys.push_back(k);
    }
    if (keys.empty()) curve.Error("the curve has no keys, so it is 0 everywhere");
    return AnimationCurve(std::move(keys));
}

}  // namespace engine
