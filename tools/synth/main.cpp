// sudsy_synth: renders the game's sounds and music from their recipes.
//
//   sudsy_synth --patches Instruments.json --recipe Water.json --out Water.wav
//   sudsy_synth --measure FILE...       numbers a listener can check: level, seam, spectrum
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Measure.h"
#include "Recipe.h"
#include "Render.h"
#include "SoundFile.h"

namespace {

// Returns 2, so a script can tell a wrong command line from a failed run, which returns 1.
int Usage() {
    std::fputs("usage: sudsy_synth --patches FILE --recipe FILE --out FILE.wav|FILE.mp3\n"
               "       sudsy_synth --measure FILE...\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Measuring is chosen only by the first argument. A file that cannot be read throws and
        // ends the run, after the results for earlier files have been printed.
        if (!args.empty() && args[0] == "--measure") {
            for (size_t i = 1; i < args.size(); ++i) {
                int rate = 0;
                const auto samples = synth::ReadSound(args[i], &rate);
                fmt::print("{}\n", synth::Describe(std::filesystem::path(args[i]).stem().string(), synth::Measure(samples, rate)));
            }
            return 0;
        }
        std::string patches, recipe, out;
        // Options come in pairs and may be in any order; a repeated one takes its last value. An
        // unpaired last argument is not looked at here but makes the count odd, which the check
        // below rejects.
        for (size_t i = 0; i + 1 < args.size(); i += 2) {
            if (args[i] == "--patches") patches = args[i + 1];
            else if (args[i] == "--recipe") recipe = args[i + 1];
            else if (args[i] == "--out") out = args[i + 1];
            else return Usage();
        }
        if (patches.empty() || recipe.empty() || out.empty() || args.size() % 2) return Usage();
        // The book must outlive the score, whose notes point at patches it owns. Rendering
        // finishes before WriteSound is entered, so a mistake in a recipe leaves an existing
        // output file untouched.
        synth::PatchBook book;
        book.Load(patches);
        const synth::Score score = synth::LoadRecipe(recipe, book);
        synth::WriteSound(out, synth::Render(score));
        return 0;
    } catch (const std::exception& e) {
        fmt::print(stderr, "sudsy_synth: {}\n", e.what());
        return 1;
    }
}
