/*
 * Turns a score into samples by adding notes and bubbles to a buffer cleared for each track,
 * running that track's effects over it, and summing the result into a dry mix and a reverb send.
 * Reverb, DC filter, loop fold or end trim, master effects, levelling and end fade then follow in
 * that order. Buffers are interleaved stereo, so frame f sits at 2 * f and 2 * f + 1. The layers
 * and bubbles of a track share one seeded generator, so the order in which they draw from it is
 * part of the sound.
 */
#include "Render.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "Dsp.h"

namespace synth {

namespace {

constexpr double kMiddleC = 261.6255653;
constexpr int kCoefficientEvery = 16;  // filter coefficients follow their curves this often

double Clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

struct Pan {
    float l, r;
};
// Constant power, with the centre at unity on both sides.
Pan PanGains(double pan) {
    // Pan -1 to 1 becomes an angle from 0 to pi/2. Centre gives cos(pi/4) * sqrt2 = 1 on both
    // sides, while hard left gives about 1.414 and 0, so a panned side can exceed its centre
    // level.
    const double theta = (Clamp(pan, -1, 1) + 1) * std::numbers::pi / 4;
    return {static_cast<float>(std::cos(theta) * std::numbers::sqrt2),
            static_cast<float>(std::sin(theta) * std::numbers::sqrt2)};
}

// One voice of a layer, advanced one sample per call to Next. Phases count cycles from 0 to 1 and
// accumulate, so the pitch can change between samples without a jump in the wave. The layer and
// generator are held by reference and must outlive it.
class Oscillator {
public:
    Oscillator(const Layer& layer, double freq, Rng& rng) : layer_(layer), rng_(rng) {
        if (layer.wave == Wave::Pluck) StartPluck(freq);
    }

    double Next(double freq, double t) {
        // The cap keeps a step under half a cycle, so the single subtraction at the end is enough
        // to bring the phase back below 1.
        const double dt = std::min(freq / kRate, 0.49);
        double v = 0;
        switch (layer_.wave) {
            case Wave::Sine: {
                double pm = 0;
                if (layer_.fmRatio > 0) {
                    pm = layer_.fmIndex.At(t) * std::sin(kTwoPi * modPhase_);
                    // The modulator steps by the carrier's step times the ratio, so it follows
                    // glide and vibrato. A large ratio can cross several cycles at once, hence
                    // fmod.
                    modPhase_ = std::fmod(modPhase_ + dt * layer_.fmRatio, 1.0);
                }
                v = std::sin(kTwoPi * phase_ + pm);
                break;
            }
            case Wave::Triangle: {
                const double p = std::fmod(phase_ + 0.25, 1.0);
                v = 1 - 4 * std::fabs(p - 0.5);
                break;
            }
            case Wave::Saw: v = 2 * phase_ - 1 - PolyBlep(phase_, dt); break;
            case Wave::Square:
            case Wave::Pulse: {
                const double w = layer_.wave == Wave::Square ? 0.5 : Clamp(layer_.width, 0.05, 0.95);
                // One correction smooths the rising edge at phase 0, the other the falling edge at
                // w. The wrapped term measures the phase since that edge: w = 0.25 and phase 0.3
                // give 0.05.
                v = (phase_ < w ? 1.0 : -1.0) + PolyBlep(phase_, dt) - PolyBlep(std::fmod(phase_ + 1 - w, 1.0), dt);
                break;
            }
            case Wave::Noise: v = rng_.Bipolar(); break;
            case Wave::Pink: {
                const double white = rng_.Bipolar();
                b0_ = 0.99765 * b0_ + white * 0.0990460;
                b1_ = 0.96300 * b1_ + white * 0.2965164;
                b2_ = 0.57000 * b2_ + white * 1.0526913;
                v = (b0_ + b1_ + b2_ + white * 0.1848) * 0.22;
                break;
            }
            // A pluck keeps the pitch its delay line was built for, so glide and vibrato in freq
            // do not reach it.
            case Wave::Pluck: v = NextPluck(); break;
        }
        phase_ += dt;
        if (phase_ >= 1) phase_ -= 1;
        return v;
    }

private:
    // Karplus-Strong: a burst of noise circulating in a delay line one period long, softened a
    // little on every pass.
    void StartPluck(double freq) {
        // The averaging in NextPluck delays by another half sample, which is taken off here: 440
        // Hz gives 109.09 - 0.5 = 108.59 samples. The 20 Hz floor prevents a division by zero and
        // bounds the line's size.
        period_ = Clamp(kRate / std::max(freq, 20.0) - 0.5, 2, kRate);
        line_.assign(static_cast<size_t>(period_) + 3, 0.0);
        double lp = 0;
        for (double& s : line_) {
            lp += (rng_.Bipolar() - lp) * (0.25 + 0.75 * layer_.pluckBright);
            s = lp;
        }
        write_ = 0;
    }
    double NextPluck() {
        const size_t n = line_.size();
        // Slot write_ holds the oldest sample. With n = 111 and a period of 108.59 the read falls
        // at write_ + 2.41, so it blends the slots 2 and 3 ahead; adding n first keeps the
        // position positive.
        const double readPos = static_cast<double>(write_) + static_cast<double>(n) - period_;
        const auto i0 = static_cast<size_t>(readPos) % n;
        const double frac = readPos - std::floor(readPos);
        const double a = line_[i0], b = line_[(i0 + 1) % n];
        const double delayed = a + (b - a) * frac;
        // Averaging with the previous read wears down high frequencies faster than low ones. The
        // loss applies per pass, so high notes, which make more passes a second, die away sooner.
        const double out = layer_.pluckDecay * 0.5 * (delayed + last_);
        last_ = delayed;
        line_[write_] = out;
        write_ = (write_ + 1) % n;
        return out;
    }

    const Layer& layer_;
    Rng& rng_;
    double phase_ = 0, modPhase_ = 0;
    double b0_ = 0, b1_ = 0, b2_ = 0;
    std::vector<double> line_;
    double period_ = 0, last_ = 0;
    size_t write_ = 0;
};

// Adds one layer of a note to what the buffer already holds. The envelope comes after the drive,
// so the amount of saturation does not change as the note fades.
void RenderLayer(const Note& note, const Layer& layer, std::vector<float>& out, Rng& rng) {
    const int64_t total = static_cast<int64_t>(out.size() / 2);
    const auto start = static_cast<int64_t>(std::llround((note.at + layer.delay) * kRate));
    const double length = layer.amp.Length(note.length);
    const auto frames = static_cast<int64_t>(std::ceil(length * kRate));
    const double base = layer.fixedFreq > 0 ? layer.fixedFreq : note.freq * layer.ratio;
    // Tracking follows the note even when the layer's own pitch is fixed. With keyTrack 0.5, two
    // octaves above middle C gives 4 ^ 0.5 = 2, doubling the cutoff.
    const double track = layer.filter.keyTrack != 0 ? std::pow(note.freq / kMiddleC, layer.filter.keyTrack) : 1.0;
    const Pan pan = PanGains(note.pan + layer.pan);
    const double gain = layer.gain * note.gain;
    const double driveNorm = layer.drive > 0 ? 1 / std::tanh(layer.drive) : 1;

    Oscillator osc(layer, base, rng);
    Svf filter;
    std::vector<Svf> formants(layer.formants.size());
    for (int64_t i = 0; i < frames; ++i) {
        const int64_t at = start + i;
        if (at >= total) break;
        const double t = static_cast<double>(i) / kRate;
        double semis = layer.glide.At(t) + layer.cents / 100;
        if (layer.vibratoDepth > 0) {
            const double fadeIn = layer.vibratoDelay > 0 ? Clamp(t / layer.vibratoDelay, 0, 1) : 1;
            semis += layer.vibratoDepth * fadeIn * std::sin(kTwoPi * layer.vibratoRate * t);
        }
        double v = osc.Next(base * std::exp2(semis / 12), t);

        // Frame 0 passes this test, so the filters have coefficients before their first sample.
        if (i % kCoefficientEvery == 0) {
            if (layer.filter.type != FilterType::None)
                filter.Set(layer.filter.cutoff.At(t) * track, layer.filter.q, kRate);
            for (size_t k = 0; k < formants.size(); ++k)
                formants[k].Set(layer.formants[k].freq.At(t), layer.formants[k].q, kRate);
        }
        if (layer.filter.type != FilterType::None) {
            const Svf::Out f = filter.Process(v);
            v = layer.filter.type == FilterType::Lowpass    ? f.low
                : layer.filter.type == FilterType::Highpass ? f.high
                                                             : f.band / layer.filter.q;
        }
        // Formants work side by side on the same input, and their weighted sum replaces it.
        if (!formants.empty()) {
            double sum = 0;
            for (size_t k = 0; k < formants.size(); ++k)
                sum += formants[k].Process(v).band / layer.formants[k].q * layer.formants[k].gain;
            v = sum;
        }
        if (layer.drive > 0) v = std::tanh(layer.drive * v) * driveNorm;

        double level = layer.amp.At(t, note.length) * gain;
        if (layer.tremoloDepth > 0)
            level *= 1 - layer.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * layer.tremoloRate * t));
        // A note starting before time zero still runs its oscillator and filters for the unwritten
        // frames, so it enters at frame 0 in the state it would have reached by then.
        if (at < 0) continue;
        out[2 * at] += static_cast<float>(v * level * pan.l);
        out[2 * at + 1] += static_cast<float>(v * level * pan.r);
    }
}

// A bubble: a sine whose pitch climbs as it rises, with a quick onset and a fast decay.
void RenderBubbles(const Bubbles& b, std::vector<float>& out, Rng& rng) {
    const int64_t total = static_cast<int64_t>(out.size() / 2);
    for (int n = 0; n < b.count; ++n) {
        const double t0 = rng.Range(b.from, b.to);
        // Drawn evenly in log frequency, so the middle of 400 to 1200 Hz is about 693 Hz, not 800.
        // Both bounds must be above zero.
        const double f0 = std::exp(rng.Range(std::log(b.freqLo), std::log(b.freqHi)));
        const double dur = rng.Range(b.durLo, b.durHi);
        const double rise = rng.Range(b.riseLo, b.riseHi);
        const double g = rng.Range(b.gainLo, b.gainHi) * b.gain;
        const Pan pan = PanGains(rng.Range(b.panLo, b.panHi));
        const auto start = static_cast<int64_t>(std::llround(t0 * kRate));
        const auto frames = static_cast<int64_t>(dur * kRate);
        double phase = 0;
        for (int64_t i = 0; i < frames && start + i < total; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double u = t / dur;
            phase += f0 * (1 + rise * u) / kRate;
            // A 2 ms ramp avoids a click at the start. The exponential has only fallen to e^-4,
            // about 0.018, by the end, so the last tenth is also ramped down to zero.
            const double env = std::min(1.0, t / 0.002) * std::exp(-4 * u) * std::min(1.0, (1 - u) * 10);
            const double v = std::sin(kTwoPi * phase) * env * g;
            out[2 * (start + i)] += static_cast<float>(v * pan.l);
            out[2 * (start + i) + 1] += static_cast<float>(v * pan.r);
        }
    }
}

// Works in place and keeps the buffer's length, so echoes that would land past its end are
// dropped. Delay lines and filters start silent on each call.
void ApplyEffect(const Effect& e, std::vector<float>& buf, uint64_t /*seed*/) {
    const size_t frames = buf.size() / 2;
    switch (e.type) {
        case EffectType::Echo: {
            const auto d = static_cast<size_t>(std::max(1.0, e.time * kRate));
            std::vector<float> line(d * 2, 0.0f);
            size_t w = 0;
            Svf soften[2];
            soften[0].Set(4500, 0.707, kRate);
            soften[1].Set(4500, 0.707, kRate);
            for (size_t f = 0; f < frames; ++f) {
                // Reading the slot before overwriting it makes the delay exactly d frames: 0.25 s
                // is 12000. Only the fed-back copy is softened, so the first echo keeps its treble
                // and later ones grow duller.
                const float dl = line[2 * w], dr = line[2 * w + 1];
                const float inL = buf[2 * f], inR = buf[2 * f + 1];
                buf[2 * f] = inL + static_cast<float>(e.mix) * dl;
                buf[2 * f + 1] = inR + static_cast<float>(e.mix) * dr;
                const auto fb = static_cast<float>(e.feedback);
                const float backL = static_cast<float>(soften[0].Process(dl).low) * fb;
                const float backR = static_cast<float>(soften[1].Process(dr).low) * fb;
                if (e.pingPong) {
                    // The input enters on the left as mono and each side feeds the other, so
                    // echoes land left, right, left.
                    line[2 * w] = (inL + inR) * 0.5f + backR;
                    line[2 * w + 1] = backL;
                } else {
                    line[2 * w] = inL + backL;
                    line[2 * w + 1] = inR + backR;
                }
                if (++w == d) w = 0;
            }
            break;
        }
        case EffectType::Drive: {
            const double norm = 1 / std::tanh(std::max(e.amount, 1e-3));
            for (float& s : buf) s = static_cast<float>(std::tanh(e.amount * s) * norm);
            break;
        }
        case EffectType::Lowpass:
        case EffectType::Highpass: {
            Svf f[2];
            f[0].Set(e.cutoff, e.q, kRate);
            f[1].Set(e.cutoff, e.q, kRate);
            for (size_t i = 0; i < frames; ++i)
                for (int c = 0; c < 2; ++c) {
                    const Svf::Out o = f[c].Process(buf[2 * i + c]);
                    buf[2 * i + c] = static_cast<float>(e.type == EffectType::Lowpass ? o.low : o.high);
                }
            break;
        }
        case EffectType::Tremolo:
            for (size_t i = 0; i < frames; ++i) {
                const double t = static_cast<double>(i) / kRate;
                const auto g = static_cast<float>(1 - e.depth * (0.5 - 0.5 * std::cos(kTwoPi * e.rate * t)));
                buf[2 * i] *= g;
                buf[2 * i + 1] *= g;
            }
            break;
    }
}

float Peak(const std::vector<float>& buf) {
    float p = 0;
    for (float s : buf) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace

double NoteFrequency(int midi) { return 440.0 * std::exp2((midi - 69) / 12.0); }

std::vector<float> Render(const Score& score) {
    // Length and tail are rounded separately, so the tail never alters a loop's frame count.
    const auto length = static_cast<int64_t>(std::llround(score.length * kRate));
    const auto rendered = length + static_cast<int64_t>(std::llround(score.tail * kRate));
    std::vector<float> mix(static_cast<size_t>(rendered) * 2, 0.0f);
    std::vector<float> send(mix.size(), 0.0f);
    std::vector<float> buf(mix.size());

    for (size_t ti = 0; ti < score.tracks.size(); ++ti) {
        const Track& track = score.tracks[ti];
        std::fill(buf.begin(), buf.end(), 0.0f);
        // A generator per track keeps an edit in one track from changing the random draws of the
        // others.
        Rng rng(score.seed * 7919 + ti);
        for (const Note& note : track.notes)
            for (const Layer& layer : note.patch->layers) RenderLayer(note, layer, buf, rng);
        for (const Bubbles& b : track.bubbles) RenderBubbles(b, buf, rng);
        for (const Effect& e : track.effects) ApplyEffect(e, buf, score.seed);
        const auto g = static_cast<float>(track.gain), s = static_cast<float>(track.gain * track.send);
        for (size_t i = 0; i < mix.size(); ++i) {
            mix[i] += buf[i] * g;
            send[i] += buf[i] * s;
        }
    }
    if (score.hasReverb) {
        for (float& s : send) s *= static_cast<float>(score.reverb.wet);
        // The reverb runs before the fold, over the tail as well, so in a loop its ringing wraps
        // round with the notes.
        StereoReverb(score.reverb.room, score.reverb.damp, score.reverb.width, kRate).Process(send, mix);
    }

    // A gentle high-pass at 15 Hz: no sound should carry a DC offset into the mixer.
    {
        // Each output is the change in input plus k, about 0.998, times the last output, so a
        // constant level decays away. The low bit of the index picks the channel's own history.
        const double k = std::exp(-kTwoPi * 15.0 / kRate);
        double x1[2] = {0, 0}, y1[2] = {0, 0};
        for (size_t i = 0; i < mix.size(); ++i) {
            const int c = static_cast<int>(i & 1);
            const double y = mix[i] - x1[c] + k * y1[c];
            x1[c] = mix[i];
            y1[c] = y;
            mix[i] = static_cast<float>(y);
        }
    }

    std::vector<float> out;
    if (score.loop) {
        out.assign(static_cast<size_t>(length) * 2, 0.0f);
        // In a 2 s loop sample 192000 lands on 0, and a tail longer than the loop wraps more than
        // once. The even size keeps left on left. The loop must be at least one frame long for the
        // modulo to work.
        for (size_t i = 0; i < mix.size(); ++i) out[i % out.size()] += mix[i];
    } else {
        // Up to the last sample that can still be heard in a game's mix (50 dB under the peak).
        const float floor = Peak(mix) * 3.16e-3f;
        size_t end = std::min(mix.size(), static_cast<size_t>(length) * 2);
        // Without a tail the cut falls at the score's length. With one, the search runs back from
        // the end of the tail, may stop before that length, and leaves one frame of a silent mix.
        if (score.tail > 0) {
            end = mix.size();
            while (end > 2 && std::fabs(mix[end - 1]) <= floor && std::fabs(mix[end - 2]) <= floor) end -= 2;
        }
        out.assign(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(end));
    }
    for (const Effect& e : score.master) ApplyEffect(e, out, score.seed);

    // Master effects can change the level, so it is set after them: peakDb -3 aims at 0.708, and a
    // peak of 0.5 is scaled by about 1.416. Silence is skipped to avoid dividing by zero.
    if (const float peak = Peak(out); peak > 0) {
        const auto scale = static_cast<float>(std::pow(10.0, score.peakDb / 20) / peak);
        for (float& s : out) s *= scale;
    }
    if (!score.loop) {
        const size_t frames = out.size() / 2;
        const size_t fade = std::min<size_t>(frames, kRate / 200);
        for (size_t i = 0; i < fade; ++i) {
            // Counted back from the last frame, which becomes exactly 0. A loop gets no fade, as
            // that would leave a dip at its seam.
            const auto g = static_cast<float>(i) / static_cast<float>(fade);
            out[2 * (frames - 1 - i)] *= g;
            out[2 * (frames - 1 - i) + 1] *= g;
        }
    }
    return out;
}

// ---------------------------------------------------------------- curves and envelopes

double Curve::At(double t) const {
    if (points.empty()) return 0;
    if (t <= points.front().first) return points.front().second;
    if (t >= points.back().first) return points.back().second;
    // Points must be sorted by time. The checks above leave a point on either side of t, so it - 1
    // is valid. Where two inner points share a time, the later one applies from that time on,
    // which makes a jump.
    auto it = std::upper_bound(points.begin(), points.end(), t,
                               [](double v, const std::pair<double, double>& p) { return v < p.first; });
    const auto& [t1, v1] = *it;
    const auto& [t0, v0] = *(it - 1);
    const double u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
    // Equal steps in time give equal ratios: halfway from 400 to 1600 is 800, where a straight
    // line gives 1000. Ends at or below zero have no such ratio and use the line.
    if (logarithmic && v0 > 0 && v1 > 0) return v0 * std::pow(v1 / v0, u);
    return v0 + (v1 - v0) * u;
}

double Envelope::Length(double gate) const {
    if (usePoints) return points.End();
    return std::max(gate, 0.0) + release;
}

double Envelope::At(double t, double gate) const {
    if (usePoints) return points.At(t);
    // Exponential segments that land exactly on their target: 1 - e^-5 of the way at the end.
    auto curve = [](double u) { return (1 - std::exp(-5 * u)) / (1 - std::exp(-5.0)); };
    // Walks the stages by subtracting each duration in turn. Halfway through a decay to 0.5, curve
    // gives 0.924 and the level is 1 - 0.5 * 0.924 = 0.538.
    auto held = [&](double x) {
        if (x < attack) return attack > 0 ? x / attack : 1.0;
        x -= attack;
        if (x < hold) return 1.0;
        x -= hold;
        if (decay <= 0 || x >= decay) return sustain;
        return 1 + (sustain - 1) * curve(x / decay);
    };
    if (t < gate) return held(t);
    // The release starts from the level actually reached: with a 0.1 s attack, a 0.05 s note fades
    // from 0.5, with no jump.
    const double fromLevel = held(gate);
    if (release <= 0) return 0;
    const double u = (t - gate) / release;
    return u >= 1 ? 0 : fromLevel * (1 - curve(u));
}

}  // namespace synth
