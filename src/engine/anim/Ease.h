#pragma once
// Built-in easing functions: progress (0 at the start, 1 at the end; Back and Elastic overshoot)
// for normalised time t in 0..1.
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce,
    OutElastic,
};

float EaseValue(Ease ease, float t);
// "Linear", "OutQuad", ... (the enumerator's identifier).
std::string_view EaseName(Ease ease);
bool EaseParse(std::string_view name, Ease& out);

}  // namespace engine
