/*
 * Adds a reverb tail to an output buffer. The constructor sizes the delay lines and derives the
 * gains; Process then feeds the sum of both channels through each side's parallel combs and serial
 * allpasses, and mixes the sides crosswise. Delay contents and positions persist between calls, so
 * a signal can be fed in blocks; out must be at least as long as in.
 */
#include "Dsp.h"

#include <algorithm>

namespace synth {

namespace {
constexpr int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTuning[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
}  // namespace

StereoReverb::StereoReverb(double room, double damp, double width, int rate) {
    // The tunings count samples at 44100 Hz; at 48000 the first comb's 1116 becomes 1214.
    const double scale = rate / 44100.0;
    for (int side = 0; side < 2; ++side) {
        for (int c = 0; c < 8; ++c)
            combs_[side][c].buf.assign(static_cast<size_t>((kCombTuning[c] + side * kStereoSpread) * scale), 0.0f);
        for (int a = 0; a < 4; ++a)
            allpasses_[side][a].buf.assign(static_cast<size_t>((kAllpassTuning[a] + side * kStereoSpread) * scale), 0.0f);
    }
    // Feedback stays within 0.7 to 0.98, below 1, so the combs decay.
    feedback_ = static_cast<float>(std::clamp(room, 0.0, 1.0) * 0.28 + 0.7);
    damp_ = static_cast<float>(std::clamp(damp, 0.0, 1.0) * 0.4);
    const double w = std::clamp(width, 0.0, 1.0);
    // Width 1 gives 3 and 0; width 0 gives 1.5 twice, which is mono.
    wet1_ = static_cast<float>(3 * (w / 2 + 0.5));
    wet2_ = static_cast<float>(3 * ((1 - w) / 2));
}

void StereoReverb::Process(const std::vector<float>& in, std::vector<float>& out) {
    const size_t frames = in.size() / 2;
    for (size_t f = 0; f < frames; ++f) {
        const float input = (in[2 * f] + in[2 * f + 1]) * kInputGain;
        float side[2];
        for (int s = 0; s < 2; ++s) {
            float acc = 0;
            for (Comb& c : combs_[s]) {
                const float y = c.buf[c.i];
                c.store = y * (1 - damp_) + c.store * damp_;
                c.buf[c.i] = input + c.store * feedback_;
                if (++c.i == c.buf.size()) c.i = 0;
                acc += y;
            }
            for (Allpass& a : allpasses_[s]) {
                const float b = a.buf[a.i];
                a.buf[a.i] = acc + b * 0.5f;
                acc = b - acc;
                if (++a.i == a.buf.size()) a.i = 0;
            }
            side[s] = acc;
        }
        out[2 * f] += side[0] * wet1_ + side[1] * wet2_;
        out[2 * f + 1] += side[1] * wet1_ + side[0] * wet2_;
    }
}

}  // namespace synth
