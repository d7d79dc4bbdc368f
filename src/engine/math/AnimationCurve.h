#pragma once
// An easing curve: keys of (time, value, in-tangent, out-tangent), evaluated piecewise as a cubic
// Hermite spline between neighbouring keys and held at the end values outside them. Tangents
// are slopes (value per unit of time); an infinite tangent holds the left key's value up to the
// next key (a step).
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (keys of equal time keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Value at `time`: the first key's value before it, the last key's after it; 0 when empty.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
