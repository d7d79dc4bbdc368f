#pragma once
// Reading an easing curve from a template, scene or data asset.
#include "engine/math/AnimationCurve.h"

namespace engine {

class FieldReader;

// Reads {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]}; missing
// tangents are 0. A curve without keys is logged through the reader and evaluates to 0.
AnimationCurve ReadAnimationCurve(const FieldReader& curve);

}  // namespace engine
