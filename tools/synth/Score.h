#pragma once
// What the synthesiser renders, once a recipe has been read: patches (instruments made of
// layers), timed notes grouped in tracks, bubble clouds, effects, and the shape of the result
// (length, loop, level). Times are in seconds, frequencies in Hz, gains linear.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace synth {

inline constexpr int kRate = 48000;

// A value over time: one constant, or breakpoints (time, value) joined by straight lines, or
// by exponential segments when `logarithmic` (right for frequencies). Held outside the points.
struct Curve {
    std::vector<std::pair<double, double>> points;
    bool logarithmic = false;

    static Curve Constant(double v, bool log = false) { return Curve{{{0.0, v}}, log}; }
    double At(double t) const;
    double End() const { return points.empty() ? 0 : points.back().first; }
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise, Pink, Pluck };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Envelope {
    // Attack, hold, decay towards sustain while the note is held, release after it.
    double attack = 0.005, hold = 0, decay = 0.1, sustain = 1, release = 0.05;
    // When set, the level over time instead (the note length is then ignored).
    Curve points;
    bool usePoints = false;
    double Length(double gate) const;  // how long a note of `gate` seconds sounds
    double At(double t, double gate) const;
};

struct Filter {
    FilterType type = FilterType::None;
    Curve cutoff = Curve::Constant(1000, true);
    double q = 0.707;
    double keyTrack = 0;  // cutoff scales with (note / middle C) ^ keyTrack
};

struct Formant {
    Curve freq = Curve::Constant(800, true);
    double q = 6;
    double gain = 1;
};

struct Layer {
    Wave wave = Wave::Sine;
    double ratio = 1;       // of the note's frequency
    double cents = 0;
    double fixedFreq = 0;   // > 0: ignores the note
    Curve glide = Curve::Constant(0);  // semitones
    double vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;  // Hz, semitones, s
    double tremoloRate = 0, tremoloDepth = 0;
    Envelope amp;
    Filter filter;
    std::vector<Formant> formants;
    double fmRatio = 0;  // > 0: the sine is phase-modulated by a sine at this ratio
    Curve fmIndex = Curve::Constant(0);
    double width = 0.5;  // pulse width
    double pluckDecay = 0.996, pluckBright = 0.5;
    double drive = 0;    // tanh saturation
    double gain = 1, pan = 0, delay = 0;
};

struct Patch {
    std::string name;
    std::vector<Layer> layers;
};

struct Note {
    const Patch* patch = nullptr;
    double at = 0, length = 0.1;
    double freq = 440;
    double gain = 1, pan = 0;
};

struct Bubbles {
    int count = 8;
    double from = 0, to = 0.5;
    double freqLo = 400, freqHi = 1200;
    double durLo = 0.03, durHi = 0.08;
    double riseLo = 0.3, riseHi = 1.0;  // the pitch climbs by this fraction over the bubble
    double gainLo = 0.4, gainHi = 1.0;
    double panLo = -0.5, panHi = 0.5;
    double gain = 1;
};

enum class EffectType { Echo, Drive, Lowpass, Highpass, Tremolo };
struct Effect {
    EffectType type = EffectType::Echo;
    double time = 0.25, feedback = 0.3, mix = 0.3;  // echo
    bool pingPong = false;
    double amount = 1;      // drive
    double cutoff = 1000, q = 0.707;  // filters
    double rate = 4, depth = 0.5;     // tremolo
};

struct Reverb {
    double room = 0.5, damp = 0.5, width = 1;
    double wet = 1;  // return level of the send bus
};

struct Track {
    std::vector<Note> notes;
    std::vector<Bubbles> bubbles;
    std::vector<Effect> effects;
    double gain = 1, send = 0;  // send: share that goes to the reverb
};

struct Score {
    double length = 1;       // seconds; for a loop, exactly the loop
    bool loop = false;       // what rings past the end wraps round to the start
    double tail = 2;         // rendered past the end for a loop, then folded back
    uint64_t seed = 1;
    double peakDb = -3;      // the loudest sample ends up here
    std::vector<Track> tracks;
    std::vector<Effect> master;
    Reverb reverb;
    bool hasReverb = false;
};

}  // namespace synth
