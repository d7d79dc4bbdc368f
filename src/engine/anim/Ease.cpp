/*
 * Turns normalised time into eased progress with closed-form formulas, and maps each curve to and
 * from its name through one table. EaseValue settles both ends itself, so the formulas need not be
 * exact there, and the two bounce curves share one helper. Nothing here keeps state, so calls may
 * come in any order.
 */
#include "engine/anim/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kBack = 1.70158f;  // the usual overshoot of the Back eases (about 10 %)
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas, each reaching 1 at its end. As n equals d * d, the first gives n / (d * d) = 1
// at t = 1 / d; the second bottoms out at 0.75, and its half-width of 0.5 / d adds 0.25 back.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

constexpr struct {
    Ease ease;
    std::string_view name;
} kNames[] = {
    {Ease::Linear, "Linear"},       {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InSine, "InSine"},     {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"}, {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"}, {Ease::InBounce, "InBounce"},   {Ease::OutBounce, "OutBounce"},
    {Ease::OutElastic, "OutElastic"},
};

}  // namespace

float EaseValue(Ease ease, float t) {
    // Besides clamping, this pins the ends exactly: the OutElastic formula is still about 0.0005
    // off at t = 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
        // Dips below 0 first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::InOutBack: {
            constexpr float s = kBack * 1.525f;
            if (t < 0.5f) {
                const float u = 2 * t;
                return u * u * ((s + 1) * u - s) / 2;
            }
            const float u = 2 * t - 2;
            return (u * u * ((s + 1) * u + s) + 2) / 2;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    for (const auto& e : kNames)
        if (e.ease == ease) return e.name;
    return {};
}

// The match is exact, case included; on failure `out` keeps the caller's value.
bool EaseParse(std::string_view name, Ease& out) {
    for (const auto& e : kNames)
        if (e.name == name) {
            out = e.ease;
            return true;
        }
    return false;
}

}  // namespace engine
