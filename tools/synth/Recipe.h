#pragma once
// Reading recipes (JSON text) into scores. A mistake in a recipe is an error naming the file
// and the place in it, never a silently different sound.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Score.h"

namespace synth {

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Named patches, shared by every recipe.
class PatchBook {
public:
    void Load(const std::filesystem::path& file);
    const Patch* Find(const std::string& name) const;
    // Patches written inline in a recipe live here too, so the score can point at them.
    const Patch* Keep(Patch patch);

private:
    std::map<std::string, std::unique_ptr<Patch>> named_;
    std::vector<std::unique_ptr<Patch>> inline_;
};

Score LoadRecipe(const std::filesystem::path& file, PatchBook& patches);

// One note name ("C4", "F#3", "Bb5") to its number (69 = A4); -1 when it is none.
int ParseNoteName(std::string_view text);

// A note text ("C4:1 E4 G4:2 | r:1 [ C5:0.5 D5 ]x2 C4+E4:1@0.7") as timed notes. Durations
// are in beats; a note without one keeps the previous duration. `meter` > 0 checks that every
// "|" falls on a bar line. Errors name `where` and the token.
struct TimedNote {
    double beat, beats;
    std::vector<int> midi;  // several for a chord
    double velocity;
};
std::vector<TimedNote> ParseNotes(std::string_view text, double meter, const std::string& where);

}  // namespace synth
