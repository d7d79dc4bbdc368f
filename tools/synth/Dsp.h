#pragma once
// The building blocks: a seeded noise source, band-limited oscillators, a state-variable
// filter that stays stable while its cutoff moves, a stereo reverb and an echo.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

inline constexpr double kTwoPi = 2 * std::numbers::pi;

// xorshift64*: the same numbers on every machine for the same seed.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) { Next(); }
    uint64_t Next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return s_ * 0x2545F4914F6CDD1Dull;
    }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    double Bipolar() { return 2 * Unit() - 1; }

private:
    uint64_t s_;
};

// PolyBLEP smoothing of a step at phase 0 (phase in [0, 1), dt the phase step).
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Zavalishin's topology-preserving state-variable filter.
class Svf {
public:
    void Set(double cutoff, double q, double rate) {
        cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
        g_ = std::tan(std::numbers::pi * cutoff / rate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1 / (1 + g_ * (g_ + k_));
    }
    // Returns low, band and high pass at once.
    struct Out {
        double low, band, high;
    };
    Out Process(double x) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * (ic1_ + g_ * v3);
        const double v2 = ic2_ + g_ * v1;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

private:
    double g_ = 0, k_ = 1, a1_ = 1, ic1_ = 0, ic2_ = 0;
};

// Schroeder-Moorer reverb after the well-known public-domain "freeverb" layout: eight damped
// combs and four allpasses per side, the right side's delays a little longer for width.
class StereoReverb {
public:
    StereoReverb(double room, double damp, double width, int rate);
    void Process(const std::vector<float>& in, std::vector<float>& out);  // interleaved stereo, adds to out

private:
    struct Comb {
        std::vector<float> buf;
        size_t i = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t i = 0;
    };
    Comb combs_[2][8];
    Allpass allpasses_[2][4];
    float feedback_, damp_, wet1_, wet2_;
};

}  // namespace synth
