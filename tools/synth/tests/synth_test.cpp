// The synthesiser: note texts, recipe errors that name their place, pitch, loops that join up,
// one-shots that end in silence, and the same output for the same recipe every time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "Measure.h"
#include "Recipe.h"
#include "Render.h"

namespace {

namespace fs = std::filesystem;
using namespace synth;

// Writes a recipe or patch book to the temp directory for as long as the object lives. The process
// id keeps parallel test runs apart, but within one process only the name does, so two objects
// alive together need different names.
class TempFile {
public:
    explicit TempFile(const std::string& text, const std::string& name = "recipe.json")
        : path_(fs::temp_directory_path() / ("sudsy_synth_" + std::to_string(::getpid()) + "_" + name)) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before a
        // loader opens the path.
        std::ofstream(path_) << text;
    }
    ~TempFile() { fs::remove(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Gives the error text with the recipe's path cut off its front, since that path changes with each
// process. What is left starts at ": /parts/0..." and can be compared whole.
std::string LoadError(const std::string& recipe, const std::string& patches = "{}") {
    TempFile p(patches, "patches.json"), r(recipe);
    try {
        PatchBook book;
        book.Load(p.path());
        LoadRecipe(r.path(), book);
    } catch (const RecipeError& e) {
        return std::string(e.what()).substr(r.path().string().size());
    }
    // A recipe that loads when it should fail gives this text, which matches no expected message.
    return "(no error)";
}

// Loads a score that outlives this call. Both temp files are gone once it returns, but the patch
// book has to stay.
Score FromText(const std::string& recipe, const std::string& patches = "{}") {
    TempFile p(patches, "patches.json"), r(recipe);
    PatchBook book;
    book.Load(p.path());
    static std::vector<std::unique_ptr<PatchBook>> keep;  // the score points into its patches
    // The book moves to its final heap address before the recipe is loaded against it. Later calls
    // may grow the vector, but that moves only the pointers, so earlier scores stay valid.
    keep.push_back(std::make_unique<PatchBook>(std::move(book)));
    return LoadRecipe(r.path(), *keep.back());
}

// The lag (in samples) at which the left side best matches itself, within [lo, hi].
int BestLag(const std::vector<float>& s, size_t from, size_t count, int lo, int hi) {
    int best = lo;
    double bestScore = -1e300;
    for (int lag = lo; lag <= hi; ++lag) {
        double score = 0;
        // Samples are interleaved stereo, so 2 * i is the left side of frame i. The caller must
        // leave at least hi frames after the window.
        for (size_t i = from; i < from + count; ++i) score += s[2 * i] * s[2 * (i + lag)];
        // The strict comparison keeps the shortest lag on a tie.
        if (score > bestScore) bestScore = score, best = lag;
    }
    return best;
}

TEST(SynthNotes, NamesToNumbers) {
    struct Case {
        const char* name;
        int midi;
    };
    // The number is 12 * (octave + 1) plus the semitone, so F#3 is 48 + 6 = 54. B9 gives 131, so
    // names are not held to MIDI's upper limit of 127. A missing octave, a small letter or a
    // two-digit octave gives -1.
    for (Case c : {Case{"C4", 60}, Case{"A4", 69}, Case{"F#3", 54}, Case{"Bb5", 82}, Case{"C-1", 0}, Case{"B9", 131},
                   Case{"C", -1}, Case{"c4", -1}, Case{"C#", -1}, Case{"H4", -1}, Case{"C44", -1}, Case{"", -1}})
        EXPECT_EQ(ParseNoteName(c.name), c.midi) << c.name;
}

TEST(SynthNotes, DurationsCarryOverAndGroupsRepeat) {
    // The rest takes beats 1 to 2 but adds no note, and the chord counts as one. The group lasts
    // 0.5 beats and plays three times from beat 4, so its D5s fall at 4, 4.5 and 5, and F5 follows
    // at 5.5 with the 0.25 carried out of the group.
    const auto notes = ParseNotes("C4:0.5 E4 r:1 G4+B4:2@0.5 | [ D5:0.25 E5 ]x3 F5", 4, "t");
    ASSERT_EQ(notes.size(), 10u);
    EXPECT_DOUBLE_EQ(notes[1].beat, 0.5);
    EXPECT_DOUBLE_EQ(notes[1].beats, 0.5);
    EXPECT_DOUBLE_EQ(notes[2].beat, 2.0);
    EXPECT_EQ(notes[2].midi, (std::vector<int>{67, 71}));
    EXPECT_DOUBLE_EQ(notes[2].velocity, 0.5);
    EXPECT_DOUBLE_EQ(notes[7].beat, 5.0);  // the third D5
    EXPECT_EQ(notes[7].midi[0], 74);
    EXPECT_DOUBLE_EQ(notes[9].beat, 5.5);
    EXPECT_DOUBLE_EQ(notes[9].beats, 0.25);
}

TEST(SynthNotes, MistakesNameTheToken) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Tokens count from 1 and bar lines count too. An unclosed group is reported at its opening
    // bracket, not at the end of the text.
    for (Case c : {Case{"C4:1 D4:1 E4:1 | F4", "t: token 4 '|': the bar ends at beat 3, not on a bar line"},
                   Case{"C4:1 H4", "t: token 2 'H4': \"H4\" is no note name (like C4, F#3, Bb5) or r"},
                   Case{"C4:0", "t: token 1 'C4:0': the duration must be a number of beats above 0"},
                   Case{"[ C4:1", "t: token 1 '[': has no closing ']'"},
                   Case{"C4:1 ]", "t: token 2 ']': closes a group that was never opened"},
                   Case{"[ C4:1 ]y2", "t: token 3 ']y2': a group closes with ']' or ']xN'"}}) {
        try {
            ParseNotes(c.text, 4, "t");
            // Without this, a text that parsed would pass unnoticed, as the check sits in the
            // catch block.
            ADD_FAILURE() << c.text << " parsed";
        } catch (const RecipeError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(SynthRecipe, MistakesNameTheFileAndPlace) {
    struct Case {
        std::string recipe, where;
    };
    // Leaves the parts array and the outer object open, so each case that uses it must end in
    // "]}".
    const std::string sound = R"({"kind": "sound", "parts": [)";
    // Places count from 0, so glide/1 is the second point, and a fault of the whole recipe is
    // placed at "/". In the music case 3 + 2 beats overrun the single bar of 4.
    for (const Case& c : {
             Case{sound + R"({"layers": [{"wav": "sine"}]}]})", ": /parts/0/layers/0: unknown field \"wav\""},
             Case{sound + R"({"patch": "harp"}]})", ": /parts/0/patch: no patch named \"harp\""},
             Case{sound + R"({"layers": [{"wave": "sine", "glide": [[0.5, 1], [0.2, 2]]}]}]})",
                  ": /parts/0/layers/0/glide/1: times must not go back"},
             Case{sound + R"({"layers": [{"wave": "saw", "fm": {"ratio": 2}}]}]})",
                  ": /parts/0/layers/0/fm: frequency modulation needs \"wave\": \"sine\""},
             Case{R"({"kind": "sound", "loop": true, "parts": []})", ": /: a loop needs its \"length\""},
             Case{R"({"kind": "music", "bars": 1, "tracks": [{"layers": [{}], "notes": "C4:3 D4:2"}]})",
                  ": /tracks/0/notes: runs past the end of the piece (beat 5 of 4)"},
             Case{R"({"kind": "song"})", ": /: \"kind\" must be \"sound\" or \"music\""},
         })
        EXPECT_EQ(LoadError(c.recipe), c.where) << c.recipe;
}

TEST(SynthRender, PitchIsTheNotesPitch) {
    const std::string patches = R"({"sine": [{"wave": "sine", "amp": {"attack": 0.01, "sustain": 1}}],
                                    "string": [{"wave": "pluck", "amp": {"attack": 0.001, "sustain": 1}}]})";
    for (const char* patch : {"sine", "string"}) {
        // Periods are in samples at 48 kHz: about 109.1 for A4 and 72.8 for E5.
        for (auto [note, period] : {std::pair{"A4", 48000.0 / 440.0}, std::pair{"E5", 48000.0 / 659.255}}) {
            const auto out = Render(FromText(std::string(R"({"kind": "sound", "length": 0.5, "parts": [{"patch": ")") +
                                                 patch + R"(", "note": ")" + note + R"(", "length": 0.4}]})",
                                             patches));
            // The window starts 0.1 s in, past the attack, and lasts 50 ms, well inside the 0.4 s
            // note. Searching only 10% either side keeps out multiples of the period, which would
            // match just as well.
            const int lag = BestLag(out, 4800, 2400, static_cast<int>(period * 0.9), static_cast<int>(period * 1.1));
            // Lags are whole samples, so E5 can at best give 73 for 72.8.
            EXPECT_NEAR(lag, period, 1.0) << patch << " " << note;
        }
    }
}

TEST(SynthRender, LoopJoinsWhatRingsPastItsEnd) {
    // A long note starting just before the end of a 1 s loop, through a reverb: its ringing must
    // come back at the start, and the loop must join up without a jump.
    const auto out = Render(FromText(R"({"kind": "sound", "loop": true, "length": 1.0, "reverb": {"room": 0.8},
        "parts": [{"layers": [{"wave": "triangle", "amp": {"attack": 0.05, "sustain": 1, "release": 0.3}}],
                   "note": "C4", "at": 0.8, "length": 0.4, "send": 1}]})"));
    // The note runs to 1.2 s, yet the output must stay exactly one second of stereo frames.
    ASSERT_EQ(out.size(), 2u * 48000);
    const Measurement m = Measure(out, 48000);
    // The only note starts at 0.8 s, so sound at the start can only have come round from the end.
    EXPECT_GT(m.startLevel, 0.01) << "the ringing wrapped round to the start";
    EXPECT_LE(m.seamJump, m.typicalStep);
}

TEST(SynthRender, OneShotStartsAndEndsInSilenceAtItsLevel) {
    const auto out = Render(FromText(R"({"kind": "sound", "peak_db": -6, "reverb": {"room": 0.5},
        "parts": [{"layers": [{"wave": "saw", "amp": {"attack": 0, "decay": 0.1, "sustain": 0.5, "release": 0.1}}],
                   "note": "A3", "length": 0.2, "send": 0.5}]})"));
    const Measurement m = Measure(out, 48000);
    EXPECT_NEAR(m.peakDb, -6, 0.01);
    // Compared exactly: the end must be true zero, not merely quiet.
    EXPECT_EQ(m.endLevel, 0.0);
    EXPECT_LT(m.seconds, 2.5) << "cut once the reverb has died away";
    // The 0.2 s note and its 0.1 s release must not be cut short.
    EXPECT_GT(m.seconds, 0.3);
}

TEST(SynthRender, SameRecipeSameSamplesOtherSeedOtherNoise) {
    const std::string recipe = R"({"kind": "sound", "seed": SEED, "parts": [{"layers": [{"wave": "noise",
        "amp": [[0, 0], [0.01, 1], [0.2, 0]]}]}, {"bubbles": {"count": 5, "to": 0.2}}]})";
    auto with = [&](const char* seed) {
        std::string r = recipe;
        // The search is case-sensitive, so it skips the "seed" key and replaces the placeholder,
        // which is not valid JSON until then.
        r.replace(r.find("SEED"), 4, seed);
        return Render(FromText(r));
    };
    // Each call loads and renders afresh, so state left over from an earlier render would show up
    // here as a difference.
    EXPECT_EQ(with("3"), with("3"));
    EXPECT_NE(with("3"), with("4"));
}

}  // namespace
