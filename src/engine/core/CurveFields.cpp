/*
 * Builds an animation curve from the "keys" list of a field reader, reporting incomplete data
 * through the reader but still returning a curve.
 */
#include "engine/core/CurveFields.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/FieldReader.h"

namespace engine {

namespace {
// Curve data comes from files: keep out-of-range numbers inside float instead of converting
// them directly (undefined behaviour).
float Narrow(double d) {
    // Tested first because clamp lets NaN through.
    if (std::isnan(d)) return 0;
    // For example, 1e300 becomes FLT_MAX.
    return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}
}  // namespace

AnimationCurve ReadAnimationCurve(const FieldReader& curve) {
    std::vector<Keyframe> keys;
    for (const auto& key : curve.ObjectList("keys")) {
        Keyframe k;
        k.time = Narrow(key->Number("time"));
        k.value = Narrow(key->Number("value"));
        k.inTangent = Narrow(key->Number("inTangent"));
        k.outTangent = Narrow(key->Number("outTangent"));
        // Only reported: the key is still added, with whatever Number gave for the absent field.
        if (!key->Has("time") || !key->Has("value")) key->Error("a curve key needs 'time' and 'value'");
        keys.push_back(k);
    }
    if (keys.empty()) curve.Error("the curve has no keys, so it is 0 everywhere");
    return AnimationCurve(std::move(keys));
}

}  // namespace engine
