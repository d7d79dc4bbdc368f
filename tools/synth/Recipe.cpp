/*
 * Turns JSON patch and recipe files into Patch and Score objects. LoadRecipe wraps the parsed file
 * in a Node and hands it to LoadSound or LoadMusic, which walk the tree and write tracks whose
 * notes are timed in seconds; note texts go through ParseNotes, which counts in beats. Named
 * patches must be in the PatchBook before a recipe asks for them, and the book must outlive the
 * Score, because notes point at its patches. Absent fields take defaults, while unknown fields and
 * values out of range end in a RecipeError.
 */
#include "Recipe.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Render.h"

namespace synth {

namespace {

using Json = nlohmann::json;

// A JSON object with the file and the path to it, so every complaint can say where.
class Node {
public:
    Node(const Json& j, std::string file, std::string path) : j_(j), file_(std::move(file)), path_(std::move(path)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw RecipeError(fmt::format("{}: {}: {}", file_, path_.empty() ? "/" : path_, what));
    }
    const Json& json() const { return j_; }
    std::string Path() const { return path_; }
    // False for anything that is not an object, so the typed readers below treat such a node as
    // having no fields.
    bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
    // The key must exist: at() throws the JSON library's own exception rather than a RecipeError,
    // so callers test Has first or know that the key was read.
    Node At(const char* key) const { return Node(j_.at(key), file_, path_ + "/" + key); }
    Node At(size_t i) const { return Node(j_.at(i), file_, path_ + "/" + std::to_string(i)); }
    size_t Size() const { return j_.size(); }

    // Refusing unknown keys turns a misspelt field into an error; otherwise its default would be
    // used silently. A newly supported field must be added to the caller's list too.
    void ExpectObject(std::initializer_list<const char*> allowed) const {
        if (!j_.is_object()) Fail("must be an object");
        std::set<std::string> ok(allowed.begin(), allowed.end());
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!ok.count(it.key())) Fail(fmt::format("unknown field \"{}\"", it.key()));
    }
    void ExpectArray() const {
        if (!j_.is_array()) Fail("must be a list");
    }
    // Only a value written in the file is checked against the limits. The fallback is returned as
    // it is and may lie outside them, which lets a caller use it as a mark for "not given".
    double Number(const char* key, double fallback, double lo = -1e12, double hi = 1e12) const {
        if (!Has(key)) return fallback;
        // Failing on the child rather than on this node puts the key into the reported path.
        const Node n = At(key);
        if (!n.j_.is_number()) n.Fail("must be a number");
        const double v = n.j_.get<double>();
        if (!(v >= lo && v <= hi)) n.Fail(fmt::format("must lie between {} and {}", lo, hi));
        return v;
    }
    bool Bool(const char* key, bool fallback) const {
        if (!Has(key)) return fallback;
        const Node n = At(key);
        if (!n.j_.is_boolean()) n.Fail("must be true or false");
        return n.j_.get<bool>();
    }
    // Without a fallback a missing text comes back empty, so callers that require one test for
    // that, as PatchOf does.
    std::string Text(const char* key, const std::string& fallback = {}) const {
        if (!Has(key)) return fallback;
        const Node n = At(key);
        if (!n.j_.is_string()) n.Fail("must be a text");
        return n.j_.get<std::string>();
    }
    // A number, or a list of [time, value] points in rising time.
    Curve CurveValue(const char* key, double fallback, bool log, double lo, double hi) const {
        if (!Has(key)) return Curve::Constant(fallback, log);
        const Node n = At(key);
        if (n.j_.is_number()) return Curve::Constant(n.Value(lo, hi), log);
        if (!n.j_.is_array() || n.j_.empty()) n.Fail("must be a number or a list of [time, value] points");
        Curve c;
        // The callers that ask for a logarithmic curve pass lower limits of 10 or 20, so its
        // values are above 0, as a logarithm needs.
        c.logarithmic = log;
        for (size_t i = 0; i < n.Size(); ++i) {
            const Node p = n.At(i);
            if (!p.j_.is_array() || p.j_.size() != 2 || !p.j_[0].is_number() || !p.j_[1].is_number())
                p.Fail("must be a [time, value] pair");
            const double t = p.j_[0].get<double>(), v = p.j_[1].get<double>();
            // Equal times pass, so two points at the same moment can write a sudden jump.
            if (!c.points.empty() && t < c.points.back().first) p.Fail("times must not go back");
            if (!(v >= lo && v <= hi)) p.Fail(fmt::format("the value must lie between {} and {}", lo, hi));
            c.points.emplace_back(t, v);
        }
        return c;
    }
    double Gain() const {
        if (Has("gain") && Has("gain_db")) Fail("give \"gain\" or \"gain_db\", not both");
        // Decibels become a plain factor: -6 gives 10^(-0.3), about 0.5. With neither field the
        // factor is 1.
        if (Has("gain_db")) return std::pow(10.0, Number("gain_db", 0, -120, 24) / 20);
        return Number("gain", 1, 0, 16);
    }

private:
    // For CurveValue's single number: the node itself.
    double Value(double lo, double hi) const {
        const double v = j_.get<double>();
        if (!(v >= lo && v <= hi)) Fail(fmt::format("must lie between {} and {}", lo, hi));
        return v;
    }

    // A reference, not a copy: the parsed document must outlive every Node made from it. The
    // loaders keep no Node in what they return.
    const Json& j_;
    std::string file_;
    std::string path_;
};

Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw RecipeError(fmt::format("{}: cannot be read", file.string()));
    try {
        return Json::parse(in);
    } catch (const Json::parse_error& e) {
        // The library's parse error is rethrown as a RecipeError, so a syntax mistake names the
        // file like the other complaints.
        throw RecipeError(fmt::format("{}: not valid JSON ({})", file.string(), e.what()));
    }
}

Wave ParseWave(const Node& n) {
    static const std::map<std::string, Wave> names = {
        {"sine", Wave::Sine},   {"triangle", Wave::Triangle}, {"saw", Wave::Saw},     {"square", Wave::Square},
        {"pulse", Wave::Pulse}, {"noise", Wave::Noise},       {"pink", Wave::Pink},   {"pluck", Wave::Pluck}};
    const std::string w = n.Text("wave", "sine");
    auto it = names.find(w);
    // Reaching for the "wave" node is valid here: had the field been absent, the text would be
    // "sine", which is in the table.
    if (it == names.end()) n.At("wave").Fail(fmt::format("unknown wave \"{}\"", w));
    return it->second;
}

// An envelope is either a list of [time, level] points or an object of stage times and a sustain
// level. Stages left out keep the values a fresh Envelope starts with.
Envelope ParseEnvelope(const Node& n) {
    Envelope e;
    if (n.json().is_array()) {
        e.usePoints = true;
        // CurveValue looks its value up by key, so the bare list is put under one. The wrapper
        // lives until the curve has been copied out.
        Json wrapper = {{"p", n.json()}};
        e.points = Node(wrapper, "", n.Path()).CurveValue("p", 0, false, 0, 16);
        return e;
    }
    n.ExpectObject({"attack", "hold", "decay", "sustain", "release"});
    e.attack = n.Number("attack", e.attack, 0, 60);
    e.hold = n.Number("hold", e.hold, 0, 60);
    e.decay = n.Number("decay", e.decay, 0, 60);
    e.sustain = n.Number("sustain", e.sustain, 0, 1);
    e.release = n.Number("release", e.release, 0, 60);
    return e;
}

Layer ParseLayer(const Node& n) {
    n.ExpectObject({"wave", "ratio", "cents", "freq", "glide", "vibrato", "tremolo", "amp", "filter", "formants",
                    "fm", "width", "pluck", "drive", "gain", "gain_db", "pan", "delay"});
    Layer l;
    l.wave = ParseWave(n);
    l.ratio = n.Number("ratio", 1, 1e-3, 64);
    l.cents = n.Number("cents", 0, -2400, 2400);
    // A written frequency is at least 1, so 0 is left only when the field is absent.
    l.fixedFreq = n.Number("freq", 0, 1, 20000);
    l.glide = n.CurveValue("glide", 0, false, -96, 96);
    if (n.Has("vibrato")) {
        const Node v = n.At("vibrato");
        v.ExpectObject({"rate", "depth", "delay"});
        // These defaults apply only inside a "vibrato" object; without one the layer keeps its own
        // initial values, and an empty object gives 5 and 0.2.
        l.vibratoRate = v.Number("rate", 5, 0, 100);
        l.vibratoDepth = v.Number("depth", 0.2, 0, 24);
        l.vibratoDelay = v.Number("delay", 0, 0, 60);
    }
    if (n.Has("tremolo")) {
        const Node v = n.At("tremolo");
        v.ExpectObject({"rate", "depth"});
        l.tremoloRate = v.Number("rate", 5, 0, 200);
        l.tremoloDepth = v.Number("depth", 0.5, 0, 1);
    }
    if (n.Has("amp")) l.amp = ParseEnvelope(n.At("amp"));
    if (n.Has("filter")) {
        const Node f = n.At("filter");
        f.ExpectObject({"type", "cutoff", "q", "track"});
        static const std::map<std::string, FilterType> types = {
            {"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}};
        const std::string t = f.Text("type", "lowpass");
        if (!types.count(t)) f.At("type").Fail(fmt::format("unknown filter \"{}\"", t));
        l.filter.type = types.at(t);
        l.filter.cutoff = f.CurveValue("cutoff", 1000, true, 10, 24000);
        l.filter.q = f.Number("q", 0.707, 0.1, 50);
        l.filter.keyTrack = f.Number("track", 0, -2, 2);
    }
    if (n.Has("formants")) {
        const Node list = n.At("formants");
        list.ExpectArray();
        for (size_t i = 0; i < list.Size(); ++i) {
            const Node f = list.At(i);
            f.ExpectObject({"freq", "q", "gain"});
            l.formants.push_back({f.CurveValue("freq", 800, true, 20, 20000), f.Number("q", 6, 0.5, 80), f.Gain()});
        }
    }
    if (n.Has("fm")) {
        const Node f = n.At("fm");
        f.ExpectObject({"ratio", "index"});
        // Relies on the wave having been parsed above. An absent "wave" counts as sine, so fm
        // alone is accepted.
        if (l.wave != Wave::Sine) f.Fail("frequency modulation needs \"wave\": \"sine\"");
        l.fmRatio = f.Number("ratio", 2, 1e-3, 64);
        l.fmIndex = f.CurveValue("index", 1, false, 0, 50);
    }
    l.width = n.Number("width", 0.5, 0.05, 0.95);
    if (n.Has("pluck")) {
        const Node p = n.At("pluck");
        p.ExpectObject({"decay", "bright"});
        l.pluckDecay = p.Number("decay", l.pluckDecay, 0.5, 1);
        l.pluckBright = p.Number("bright", l.pluckBright, 0, 1);
    }
    l.drive = n.Number("drive", 0, 0, 100);
    l.gain = n.Gain();
    l.pan = n.Number("pan", 0, -1, 1);
    l.delay = n.Number("delay", 0, 0, 60);
    return l;
}

std::vector<Layer> ParseLayers(const Node& n) {
    n.ExpectArray();
    if (n.Size() == 0) n.Fail("needs at least one layer");
    std::vector<Layer> layers;
    for (size_t i = 0; i < n.Size(); ++i) layers.push_back(ParseLayer(n.At(i)));
    return layers;
}

std::vector<Effect> ParseEffects(const Node& n) {
    n.ExpectArray();
    std::vector<Effect> out;
    for (size_t i = 0; i < n.Size(); ++i) {
        const Node e = n.At(i);
        // Checked before the type is read, since Text would find no fields in a non-object and the
        // complaint would be about an unknown effect "".
        if (!e.json().is_object()) e.Fail("must be an object");
        const std::string type = e.Text("type");
        Effect fx;
        if (type == "echo") {
            // Each type has its own list of fields, so the check has to wait until the type is
            // known; a "cutoff" on an echo is refused.
            e.ExpectObject({"type", "time", "feedback", "mix", "pingpong"});
            fx.type = EffectType::Echo;
            fx.time = e.Number("time", 0.25, 0.001, 5);
            fx.feedback = e.Number("feedback", 0.3, 0, 0.95);
            fx.mix = e.Number("mix", 0.3, 0, 2);
            fx.pingPong = e.Bool("pingpong", false);
        } else if (type == "drive") {
            e.ExpectObject({"type", "amount"});
            fx.type = EffectType::Drive;
            fx.amount = e.Number("amount", 1, 0.01, 100);
        } else if (type == "lowpass" || type == "highpass") {
            e.ExpectObject({"type", "cutoff", "q"});
            fx.type = type == "lowpass" ? EffectType::Lowpass : EffectType::Highpass;
            fx.cutoff = e.Number("cutoff", 1000, 10, 24000);
            fx.q = e.Number("q", 0.707, 0.1, 20);
        } else if (type == "tremolo") {
            e.ExpectObject({"type", "rate", "depth"});
            fx.type = EffectType::Tremolo;
            fx.rate = e.Number("rate", 4, 0, 100);
            fx.depth = e.Number("depth", 0.5, 0, 1);
        } else {
            e.Fail(fmt::format("unknown effect \"{}\" (echo, drive, lowpass, highpass, tremolo)", type));
        }
        // Effects keep the order of the list in the file.
        out.push_back(fx);
    }
    return out;
}

void ParseReverb(const Node& root, Score& score) {
    if (!root.Has("reverb")) return;
    const Node r = root.At("reverb");
    r.ExpectObject({"room", "damp", "width", "wet"});
    // The mere presence of the object turns the reverb on, even when it is empty and the values
    // below all come from the defaults.
    score.hasReverb = true;
    score.reverb.room = r.Number("room", 0.5, 0, 1);
    score.reverb.damp = r.Number("damp", 0.5, 0, 1);
    score.reverb.width = r.Number("width", 1, 0, 1);
    score.reverb.wet = r.Number("wet", 1, 0, 4);
}

// Finds the patch that a part or track plays. The pointer belongs to the PatchBook in both cases,
// so it stays usable after the JSON is gone.
const Patch* PatchOf(const Node& n, PatchBook& patches) {
    if (n.Has("patch") && n.Has("layers")) n.Fail("give \"patch\" or \"layers\", not both");
    // Inline layers become a nameless patch handed over to the book, because the notes need
    // something lasting to point at.
    if (n.Has("layers")) return patches.Keep(Patch{"", ParseLayers(n.At("layers"))});
    const std::string name = n.Text("patch");
    if (name.empty()) n.Fail("needs a \"patch\" name or \"layers\"");
    const Patch* p = patches.Find(name);
    if (!p) n.At("patch").Fail(fmt::format("no patch named \"{}\"", name));
    return p;
}

// Takes either a number in Hz or a note name, whatever the key is called. The key must be present,
// so the 440 passed below is never the result.
double FrequencyOf(const Node& n, const char* key) {
    const Node v = n.At(key);
    if (v.json().is_number()) return n.Number(key, 440, 1, 20000);
    const int midi = ParseNoteName(n.Text(key));
    // Uses the field's own node, so the path in the message ends with the key.
    if (midi < 0) v.Fail(fmt::format("\"{}\" is no note name", n.Text(key)));
    return NoteFrequency(midi);
}

Bubbles ParseBubbles(const Node& n) {
    n.ExpectObject({"count", "from", "to", "freq", "dur", "rise", "gain", "pan", "level"});
    Bubbles b;
    // Reads a [low, high] pair into two fields. An absent key leaves both at their defaults; equal
    // ends are allowed and fix the value.
    auto range = [&](const char* key, double& lo, double& hi, double min, double max) {
        if (!n.Has(key)) return;
        const Node r = n.At(key);
        if (!r.json().is_array() || r.Size() != 2 || !r.json()[0].is_number() || !r.json()[1].is_number())
            r.Fail("must be a [low, high] pair");
        lo = r.json()[0].get<double>();
        hi = r.json()[1].get<double>();
        if (!(lo >= min && hi <= max && lo <= hi)) r.Fail(fmt::format("must be a rising pair between {} and {}", min, max));
    };
    // The cast drops a fraction, so 2.7 counts as 2.
    b.count = static_cast<int>(n.Number("count", 8, 0, 2000));
    b.from = n.Number("from", 0, 0, 600);
    // The lower limit is the "from" just read, so the span cannot run backwards; by default it
    // lasts half a second.
    b.to = n.Number("to", b.from + 0.5, b.from, 600);
    range("freq", b.freqLo, b.freqHi, 20, 20000);
    range("dur", b.durLo, b.durHi, 0.002, 5);
    range("rise", b.riseLo, b.riseHi, -0.9, 10);
    range("gain", b.gainLo, b.gainHi, 0, 16);
    range("pan", b.panLo, b.panHi, -1, 1);
    // Two separate settings: "gain" fills the low and high pair above, while "level" goes into
    // this single field.
    b.gain = n.Number("level", 1, 0, 16);
    return b;
}

// Builds a score from parts placed in seconds. While reading, it tracks the latest moment at which
// a part still sounds, which becomes the length if the recipe gives none.
Score LoadSound(const Node& root, PatchBook& patches) {
    root.ExpectObject({"kind", "length", "loop", "seed", "peak_db", "reverb", "parts", "effects", "comment"});
    Score s;
    s.loop = root.Bool("loop", false);
    s.seed = static_cast<uint64_t>(root.Number("seed", 1, 0, 1e9));
    s.peakDb = root.Number("peak_db", -3, -60, -0.1);
    ParseReverb(root, s);
    if (!root.Has("parts")) root.Fail("needs \"parts\"");
    const Node parts = root.At("parts");
    parts.ExpectArray();
    double end = 0;
    for (size_t i = 0; i < parts.Size(); ++i) {
        const Node p = parts.At(i);
        p.ExpectObject({"patch", "layers", "note", "freq", "at", "length", "gain", "gain_db", "pan", "send", "notes",
                        "beat", "transpose", "bubbles", "effects", "comment"});
        Track t;
        t.gain = p.Gain();
        t.send = p.Number("send", 0, 0, 4);
        if (p.Has("effects")) t.effects = ParseEffects(p.At("effects"));
        const double at = p.Number("at", 0, 0, 600);
        const double pan = p.Number("pan", 0, -1, 1);
        // The first match decides the kind of part: bubbles, then a note text, then a single note.
        // Only the last two need a patch.
        if (p.Has("bubbles")) {
            Bubbles b = ParseBubbles(p.At("bubbles"));
            // Bubble times are written relative to the part, so the part's start is added once
            // here.
            b.from += at;
            b.to += at;
            // A bubble may start as late as "to" and last up to durHi, so this is the latest
            // possible end.
            end = std::max(end, b.to + b.durHi);
            t.bubbles.push_back(b);
        } else if (p.Has("notes")) {
            const Patch* patch = PatchOf(p, patches);
            // Seconds per beat. With "at" 0.5 and a beat of 0.25, a note on beat 2 starts at 1.0
            // s.
            const double beat = p.Number("beat", 1, 0.001, 10);
            const int transpose = static_cast<int>(p.Number("transpose", 0, -48, 48));
            // Meter 0 switches off the bar line check, as a sound has no meter.
            for (const TimedNote& n : ParseNotes(p.Text("notes"), 0, p.Path() + "/notes"))
                for (int m : n.midi) {
                    // A chord becomes one note per pitch, all with the same start, length and
                    // velocity.
                    t.notes.push_back({patch, at + n.beat * beat, n.beats * beat, NoteFrequency(m + transpose), n.velocity, pan});
                    for (const Layer& l : patch->layers)
                        end = std::max(end, at + n.beat * beat + l.delay + l.amp.Length(n.beats * beat));
                }
        } else {
            const Patch* patch = PatchOf(p, patches);
            // "note" wins over "freq" when both are given; with neither, the pitch is 440 Hz.
            const double freq = p.Has("note") ? FrequencyOf(p, "note") : p.Has("freq") ? FrequencyOf(p, "freq") : 440;
            const double length = p.Number("length", 0.1, 0, 60);
            t.notes.push_back({patch, at, length, freq, 1, pan});
            for (const Layer& l : patch->layers) end = std::max(end, at + l.delay + l.amp.Length(length));
        }
        s.tracks.push_back(std::move(t));
    }
    if (root.Has("effects")) s.master = ParseEffects(root.At("effects"));
    // A given length is kept as it is, with a tail of 4 for a loop and none otherwise.
    if (root.Has("length")) {
        s.length = root.Number("length", 1, 0.01, 120);
        s.tail = s.loop ? 4 : 0;
    } else {
        // The end of the last sound says nothing about where a loop should repeat, so it has to be
        // written down.
        if (s.loop) root.Fail("a loop needs its \"length\"");
        s.length = end;
        s.tail = 3;  // rendered, then cut where it falls silent
    }
    return s;
}

// Builds a looping score on a grid of beats. At 120 bpm, meter 4 and 8 bars, a beat is 0.5 s, the
// piece has 32 beats and lasts 16 s.
Score LoadMusic(const Node& root, PatchBook& patches) {
    root.ExpectObject({"kind", "bpm", "meter", "bars", "seed", "peak_db", "tail", "reverb", "tracks", "effects", "comment"});
    Score s;
    s.loop = true;
    const double bpm = root.Number("bpm", 120, 20, 400);
    const double meter = root.Number("meter", 4, 1, 16);
    const double bars = root.Number("bars", 8, 1, 256);
    const double beat = 60.0 / bpm;
    s.length = bars * meter * beat;
    s.tail = root.Number("tail", 4, 0, 30);
    s.seed = static_cast<uint64_t>(root.Number("seed", 1, 0, 1e9));
    s.peakDb = root.Number("peak_db", -3, -60, -0.1);
    ParseReverb(root, s);
    if (!root.Has("tracks")) root.Fail("needs \"tracks\"");
    const Node tracks = root.At("tracks");
    tracks.ExpectArray();
    const double totalBeats = bars * meter;
    for (size_t i = 0; i < tracks.Size(); ++i) {
        const Node tr = tracks.At(i);
        tr.ExpectObject({"patch", "layers", "notes", "steps", "step", "note", "legato", "gain", "gain_db", "pan", "send",
                         "transpose", "effects", "comment"});
        Track t;
        t.gain = tr.Gain();
        t.send = tr.Number("send", 0, 0, 4);
        if (tr.Has("effects")) t.effects = ParseEffects(tr.At("effects"));
        const Patch* patch = PatchOf(tr, patches);
        const double pan = tr.Number("pan", 0, -1, 1);
        // Scales how long a note is held, not when the next one starts. At 120 bpm a one-beat note
        // is held for 0.45 s with the default; above 1, neighbours overlap.
        const double legato = tr.Number("legato", 0.9, 0.05, 1.5);
        const int transpose = static_cast<int>(tr.Number("transpose", 0, -48, 48));
        // The two tests are equal both when neither field is there and when both are, so exactly
        // one gets through.
        if (tr.Has("notes") == tr.Has("steps")) tr.Fail("needs either \"notes\" or \"steps\"");
        if (tr.Has("notes")) {
            for (const TimedNote& n : ParseNotes(tr.Text("notes"), meter, tr.Path() + "/notes")) {
                // Compares the written length, before legato. The small slack absorbs rounding
                // when fractional beats are summed.
                if (n.beat + n.beats > totalBeats + 1e-6)
                    tr.At("notes").Fail(fmt::format("runs past the end of the piece (beat {} of {})", n.beat + n.beats, totalBeats));
                for (int m : n.midi)
                    t.notes.push_back({patch, n.beat * beat, n.beats * beat * legato, NoteFrequency(m + transpose), n.velocity, pan});
            }
        } else {
            // A drum pattern: X accent, x hit, o soft, . rest; spaces and | only for the eye.
            const double step = tr.Number("step", 0.25, 1.0 / 64, 16);
            const double freq = tr.Has("note") ? FrequencyOf(tr, "note") : 440;
            std::string pattern;
            for (char c : tr.Text("steps")) {
                if (c == ' ' || c == '|') continue;
                if (c != 'X' && c != 'x' && c != 'o' && c != '.')
                    tr.At("steps").Fail(fmt::format("'{}' is no step (X, x, o or .)", c));
                pattern += c;
            }
            // A pattern of only spaces and bars ends up empty, and its size is the divisor of the
            // modulo below.
            if (pattern.empty()) tr.At("steps").Fail("is empty");
            // Rounded, because a division such as 32 / 0.1 may land just under the whole number
            // and truncation would lose the last step.
            const auto count = static_cast<size_t>(std::llround(totalBeats / step));
            for (size_t k = 0; k < count; ++k) {
                // The pattern repeats to fill the piece: 16 signs at step 0.25 play 8 times over
                // 32 beats. A repeat that does not fit is cut at the end.
                const char c = pattern[k % pattern.size()];
                if (c == '.') continue;
                const double vel = c == 'X' ? 1.0 : c == 'x' ? 0.75 : 0.45;
                // At 120 bpm, step 4 of a 0.25 pattern starts at 0.5 s and is held for 0.1125 s
                // with the default legato.
                t.notes.push_back({patch, static_cast<double>(k) * step * beat, step * beat * legato, freq, vel, pan});
            }
        }
        s.tracks.push_back(std::move(t));
    }
    if (root.Has("effects")) s.master = ParseEffects(root.At("effects"));
    return s;
}

}  // namespace

// ---------------------------------------------------------------- patches

void PatchBook::Load(const std::filesystem::path& file) {
    // Can be called for several files, which add to the same book. If a patch fails to parse,
    // those stored before it remain.
    const Json j = ReadJson(file);
    const Node root(j, file.string(), "");
    if (!j.is_object()) root.Fail("must be an object of named patches");
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A top-level "comment" is skipped, so no patch can have that name.
        if (it.key() == "comment") continue;
        const Node n(it.value(), file.string(), "/" + it.key());
        // A name met again replaces the earlier Patch and destroys it, so load patch files before
        // the recipes whose notes will point at them.
        named_[it.key()] = std::make_unique<Patch>(Patch{it.key(), ParseLayers(n)});
    }
}

const Patch* PatchBook::Find(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second.get();
}

// Takes ownership and returns a pointer that stays valid as the list grows, since each Patch has
// its own allocation. Nothing is looked up, so equal inline patches are stored separately.
const Patch* PatchBook::Keep(Patch patch) {
    inline_.push_back(std::make_unique<Patch>(std::move(patch)));
    return inline_.back().get();
}

Score LoadRecipe(const std::filesystem::path& file, PatchBook& patches) {
    const Json j = ReadJson(file);
    const Node root(j, file.string(), "");
    if (!j.is_object()) root.Fail("must be an object");
    const std::string kind = root.Text("kind");
    if (kind == "sound") return LoadSound(root, patches);
    if (kind == "music") return LoadMusic(root, patches);
    // A missing "kind" reads as empty text and ends here too. Fail never returns, so no return
    // statement is needed.
    root.Fail("\"kind\" must be \"sound\" or \"music\"");
}

// ---------------------------------------------------------------- note texts

int ParseNoteName(std::string_view t) {
    // Semitones above C, indexed by letter from A; octaves change at C, which is why A and B have
    // the highest values.
    static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The length test comes first, so reading t[1] below is valid.
    if (t.size() < 2 || t[0] < 'A' || t[0] > 'G') return -1;
    int semis = kSteps[t[0] - 'A'];
    size_t i = 1;
    if (t[i] == '#') semis += 1, ++i;
    else if (t[i] == 'b') semis -= 1, ++i;
    if (i >= t.size()) return -1;
    bool negative = false;
    if (t[i] == '-') negative = true, ++i;
    // Exactly one digit must remain, so "C10" and "C4x" are refused.
    if (i + 1 != t.size() || t[i] < '0' || t[i] > '9') return -1;
    const int octave = (t[i] - '0') * (negative ? -1 : 1);
    // C4 gives 60 and A4 gives 69. Names below C-1 come out negative, as Cb-1 does with -1, and
    // callers take that for no note.
    return (octave + 1) * 12 + semis;
}

namespace {

// Walks the tokens of a note text with one shared position and one running beat. Sequence handles
// groups and bar lines and calls itself for nested groups; Event handles a single note, chord or
// rest.
struct NoteParser {
    std::vector<std::string> tokens;
    double meter;
    // Only a reference, so the caller's string must live as long as the parser.
    const std::string& where;
    size_t pos = 0;
    double beat = 0;
    // Length of the latest note or rest, used by tokens that give none. It carries across bar
    // lines and out of groups.
    double lastBeats = 1;
    std::vector<TimedNote> out;

    // Takes an index from 0 and reports it from 1. An index past the end prints an empty token
    // instead of reading beyond the list.
    [[noreturn]] void Fail(size_t token, const std::string& what) const {
        throw RecipeError(fmt::format("{}: token {} '{}': {}", where, token + 1,
                                      token < tokens.size() ? tokens[token] : "", what));
    }

    // Reads until the tokens run out or, inside a group, until a closing bracket. It leaves pos on
    // that bracket, so the caller can read the repeat count from it.
    void Sequence(bool nested) {
        while (pos < tokens.size()) {
            const std::string& tok = tokens[pos];
            if (tok == "[") {
                const size_t open = pos++;
                const size_t first = out.size();
                const double startBeat = beat;
                Sequence(true);
                // The nested call came back without meeting a bracket; the complaint points at the
                // opening one.
                if (pos >= tokens.size()) Fail(open, "has no closing ']'");
                const std::string& close = tokens[pos];
                int times = 1;
                // "]x3" is read from its third character and gives 3. Text that is no number gives
                // 0 and fails the range test below.
                if (close.size() > 2 && close[1] == 'x') times = std::atoi(close.c_str() + 2);
                else if (close != "]") Fail(pos, "a group closes with ']' or ']xN'");
                if (times < 1 || times > 256) Fail(pos, "repeats 1 to 256 times");
                // A copy, because appending to out while reading from it could move the notes
                // away.
                const std::vector<TimedNote> body(out.begin() + static_cast<ptrdiff_t>(first), out.end());
                const double span = beat - startBeat;
                // Starts at 1, as the first pass is already in out. A group "[ C4 E4 ]x3" of
                // one-beat notes at beat 4 spans 2 beats: copies go to 6, 7, 8 and 9, and the beat
                // ends at 10.
                for (int r = 1; r < times; ++r)
                    for (TimedNote n : body) {
                        n.beat += span * r;
                        out.push_back(n);
                    }
                beat = startBeat + span * times;
                ++pos;
                continue;
            }
            if (tok[0] == ']') {
                if (!nested) Fail(pos, "closes a group that was never opened");
                return;
            }
            if (tok == "|") {
                // remainder measures the distance to the nearest multiple, so a beat just under a
                // bar line passes as well as one just over. Inside a repeated group only the first
                // pass is checked.
                if (meter > 0 && std::fabs(std::remainder(beat, meter)) > 1e-6)
                    Fail(pos, fmt::format("the bar ends at beat {}, not on a bar line", beat));
                ++pos;
                continue;
            }
            Event(tok);
            ++pos;
        }
    }

    void Event(const std::string& tok) {
        std::string pitch = tok, len, vel;
        if (auto at = pitch.find('@'); at != std::string::npos) {
            vel = pitch.substr(at + 1);
            pitch.resize(at);
        }
        if (auto colon = pitch.find(':'); colon != std::string::npos) {
            len = pitch.substr(colon + 1);
            pitch.resize(colon);
        }
        double beats = lastBeats;
        if (!len.empty()) {
            char* end = nullptr;
            beats = std::strtod(len.c_str(), &end);
            // *end catches trailing text, and the negated range test also refuses the "nan" that
            // strtod accepts.
            if (*end || !(beats > 0 && beats <= 64)) Fail(pos, "the duration must be a number of beats above 0");
        }
        double velocity = 1;
        if (!vel.empty()) {
            char* end = nullptr;
            velocity = std::strtod(vel.c_str(), &end);
            if (*end || !(velocity >= 0 && velocity <= 4)) Fail(pos, "the velocity must be a number from 0 to 4");
        }
        // Set for rests too, so "r:2 C4" makes C4 last 2 beats.
        lastBeats = beats;
        if (pitch != "r") {
            TimedNote n{beat, beats, {}, velocity};
            size_t from = 0;
            // The limit includes the size itself, so "C4+" yields an empty last name and is
            // refused rather than passing as C4.
            while (from <= pitch.size()) {
                const size_t plus = pitch.find('+', from);
                const std::string name = pitch.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                const int midi = ParseNoteName(name);
                if (midi < 0) Fail(pos, fmt::format("\"{}\" is no note name (like C4, F#3, Bb5) or r", name));
                n.midi.push_back(midi);
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
            out.push_back(std::move(n));
        }
        // Rests advance the beat as well, though they add no note.
        beat += beats;
    }
};

}  // namespace

// Splits at white space, so brackets and bar lines must stand as separate tokens: "[C4" is read as
// a note name and refused. Beats count from 0.
std::vector<TimedNote> ParseNotes(std::string_view text, double meter, const std::string& where) {
    std::istringstream in{std::string(text)};
    // The values follow the order of the fields, so moving a field means changing this line. The 1
    // is the length of a first note that gives none.
    NoteParser p{{}, meter, where, 0, 0, 1, {}};
    for (std::string tok; in >> tok;) p.tokens.push_back(tok);
    p.Sequence(false);
    return std::move(p.out);
}

}  // namespace synth
