/*
 * Turns the words of the command line into an AppOptions, or into one error message for the first
 * thing that is wrong. One table describes the options, and both the parser and the help text walk
 * it, so a new row is parsed and documented together. Each row carries a function that checks its
 * value and stores it; an empty string from that function means success, and other text is the
 * message to show. The parser finds the row, decides whether the next word is its value, then
 * calls that function. Checks that involve two options wait until all words are read.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>

#include <fmt/format.h>

#include "engine/base/Quote.h"

namespace sudsy::app {

namespace {

using Apply = std::function<std::string(AppOptions&, const std::string&)>;  // returns an error

// Rows are filled by position, and the two trailing defaults let most of them stop after apply. A
// row that sets valueOptional must therefore also spell out repeatable before it.
struct OptionSpec {
    const char* name;
    const char* valueName;  // nullptr for a flag
    const char* help;
    Apply apply;
    bool repeatable = false;
    bool valueOptional = false;  // the value may be left out: apply then sees ""
};

// Succeeds only if the whole text is one number, so "12abc" is refused rather than read as 12. On
// failure out may already have been written, so callers parse into a local and copy it to the
// options after the check.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(text, &used));
            // stod also reads "inf" and "nan", which would slip past range checks such as s < 0;
            // isfinite refuses them here.
            return used == text.size() && std::isfinite(out);
        } catch (...) {
            // stod throws both when no number is found and when it does not fit a double; either
            // becomes an ordinary false.
            return false;
        }
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // from_chars reports a value too big for T through ec, and a stray tail by stopping before
        // the end. It accepts a minus only for signed types and never a leading plus or space.
        return ec == std::errc() && end == text.data() + text.size();
    }
}

// The value is ignored, since the parser passes "" for flags. A flag can only be switched on;
// giving it never writes false.
Apply Flag(bool AppOptions::*member) {
    return [member](AppOptions& o, const std::string&) {
        o.*member = true;
        return std::string();
    };
}

// The closure keeps the bare pointer what, so it must outlive the option table; the string
// literals passed below do.
Apply Text(std::string AppOptions::*member, const char* what) {
    return [member, what](AppOptions& o, const std::string& v) {
        if (v.empty()) return fmt::format("{} must not be empty", what);
        o.*member = v;
        return std::string();
    };
}

// The first x splits the text: "1080x1920" gives "1080" and "1920". "1080x" fails on the empty
// height, and "10x20x30" fails because "20x30" is not a whole number.
std::string ApplySize(AppOptions& o, const std::string& v) {
    const size_t x = v.find('x');
    ScreenSize s;
    // The engine draws into textures of this size; beyond 16384 pixels no GPU follows.
    if (x == std::string::npos || !ParseNumber(v.substr(0, x), s.width) || !ParseNumber(v.substr(x + 1), s.height) ||
        s.width <= 0 || s.height <= 0 || s.width > 16384 || s.height > 16384)
        return fmt::format("--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), such as 1080x1920, not {}", engine::Quoted(v));
    o.size = s;
    return std::string();
}

std::string ApplyLang(AppOptions& o, const std::string& v) {
    bool ok = !v.empty() && v.size() <= 35;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes. Only the characters are checked, not whether the locale exists.
    for (char c : v) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (!ok) return fmt::format("--lang wants a locale such as en, ja, zh-TW or zh-CN, not {}", engine::Quoted(v));
    o.lang = v;
    return std::string();
}

std::string ApplyScreenshot(AppOptions& o, const std::string& v) {
    // Splitting at the first colon lets the file name contain others: "2.5:a:b.png" means time 2.5
    // and file "a:b.png".
    const size_t colon = v.find(':');
    ScreenshotRequest r;
    if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), r.gameTime) || r.gameTime < 0 ||
        colon + 1 == v.size())
        return fmt::format("--screenshot wants SECONDS:FILE, such as 2.5:shot.png, not {}", engine::Quoted(v));
    r.file = v.substr(colon + 1);
    o.screenshots.push_back(r);
    return std::string();
}

std::string ApplyNetwork(AppOptions& o, const std::string& v) {
    static const char* const names[] = {"none", "carrier", "lan"};
    for (int i = 0; i < 3; ++i)
        if (v == names[i]) {
            // The position in names is what gets stored, so reordering the list would change the
            // meaning: none is 0, carrier 1, lan 2.
            o.network = i;
            return std::string();
        }
    return fmt::format("--network wants none, carrier or lan, not {}", engine::Quoted(v));
}

std::string ApplyAds(AppOptions& o, const std::string& v) {
    if (v != "test" && v != "production") return fmt::format("--ads wants test or production, not '{}'", v);
    o.adsProduction = v == "production";
    return std::string();
}

// Built once, on first call, and never changed afterwards, so pointers to its rows stay valid. The
// order of the rows is the order of the help text.
const std::vector<OptionSpec>& Options() {
    static const std::vector<OptionSpec> options = {
        {"--help", nullptr, "show this help and exit", Flag(&AppOptions::help)},
        {"--headless", nullptr, "run without a window on a virtual clock (1/60 s per frame), then print a JSON summary",
         Flag(&AppOptions::headless)},
        {"--size", "WxH", "the screen size the game sees, in pixels (default 1080x1920)", ApplySize},
        {"--lang", "LOCALE", "the system language the game sees, such as en, ja, zh-TW, zh-CN", ApplyLang},
        {"--data-dir", "DIR", "the persistent data folder (default $XDG_DATA_HOME/sudsy)",
         Text(&AppOptions::dataDir, "--data-dir")},
        {"--content", "DIR", "the content root (default: found next to the executable)",
         Text(&AppOptions::contentDir, "--content")},
        {"--editor", nullptr, "run as inside the editor (the save slots become files in the data folder)",
         Flag(&AppOptions::editor)},
        {"--seed", "N", "seed of the random generator, for reproducible runs (default 0)",
         [](AppOptions& o, const std::string& v) {
             uint64_t s = 0;
             // Being unsigned, s makes ParseNumber refuse "-1" instead of wrapping it to a huge
             // seed.
             if (!ParseNumber(v, s)) return fmt::format("--seed wants a whole number, not {}", engine::Quoted(v));
             o.seed = s;
             return std::string();
         }},
        {"--script", "FILE", "play the timed input events of a JSON file (see docs/formats.md)",
         Text(&AppOptions::scriptFile, "--script")},
        {"--frames", "N", "run N frames, then stop",
         [](AppOptions& o, const std::string& v) {
             int64_t n = 0;
             if (!ParseNumber(v, n) || n < 0) return fmt::format("--frames wants a whole number of frames, not {}", engine::Quoted(v));
             o.frames = n;
             return std::string();
         }},
        {"--seconds", "S", "run S seconds of real time, then stop (headless default 10)",
         [](AppOptions& o, const std::string& v) {
             double s = 0;
             if (!ParseNumber(v, s) || s < 0) return fmt::format("--seconds wants a number of seconds, not {}", engine::Quoted(v));
             o.seconds = s;
             return std::string();
         }},
        {"--fps", "N", "windowed: hold N frames a second instead of following the display (0 = uncapped)",
         [](AppOptions& o, const std::string& v) {
             int n = 0;
             if (!ParseNumber(v, n) || n < 0 || n > 10000)
                 return fmt::format("--fps wants frames a second from 0 (uncapped) to 10000, not {}", engine::Quoted(v));
             o.fps = n;
             return std::string();
         }},
        {"--renderer", "auto|gl|surface",
         "windowed: draw with the GPU renderer (gl) or on the window's own surface in software (surface); "
         "auto (default) takes surface when the GPU renderer would be a software rasteriser",
         [](AppOptions& o, const std::string& v) {
             const auto choice = engine::ParseWindowPathChoice(v);
             if (!choice) return fmt::format("--renderer wants auto, gl or surface, not {}", engine::Quoted(v));
             o.renderer = *choice;
             return std::string();
         }},
        {"--fixed-step", nullptr,
         "windowed, for measuring: every frame is 1/60 s of game time however long it took "
         "and loads complete in the frame they are asked, as headless (with --fps 0 frames run as fast as they can "
         "and show what paced frames show)",
         Flag(&AppOptions::fixedStep)},
        {"--log", "FILE", "write every log line with its level and frame number to FILE", Text(&AppOptions::logFile, "--log")},
        {"--audio-out", "FILE", "headless: write everything mixed during the run to FILE (WAV, 48 kHz stereo)",
         Text(&AppOptions::audioOut, "--audio-out")},
        {"--screenshot", "T:FILE", "write a PNG of the frame shown at game time T seconds (repeatable)", ApplyScreenshot,
         true},
        {"--network", "none|carrier|lan", "fix the internet reachability the game sees", ApplyNetwork},
        {"--ads", "test|production",
         DefaultAdsProduction() ? "which ad unit ids to use (default production)"
                                : "which ad unit ids to use (default test in this development build)",
         ApplyAds},
        {"--ads-config", "FILE", "how the ad network behaves: fill rate, latency, errors (see docs/formats.md)",
         Text(&AppOptions::adsConfig, "--ads-config")},
        {"--demo", nullptr, "show the engine's demo screen instead of the game", Flag(&AppOptions::demo)},
        {"--profile-startup", nullptr, "print where the time went when the main screen is ready (also to --log)",
         Flag(&AppOptions::profileStartup)},
        {"--autoplay", "[SKILL]", "a bot plays, pressing in time with chance SKILL, 0 to 1 (default 0.8)",
         [](AppOptions& o, const std::string& v) {
             // A bare --autoplay arrives as an empty value and keeps this default; an explicit 0
             // is accepted and stored as 0.
             double skill = kDefaultAutoplaySkill;
             if (!v.empty() && (!ParseNumber(v, skill) || skill < 0 || skill > 1))
                 return fmt::format("--autoplay wants a skill from 0 to 1, not {}", engine::Quoted(v));
             o.autoplay = skill;
             return std::string();
         },
         false, true},
    };
    return options;
}

}  // namespace

// The choice is made at compile time. An undefined SUDSY_DEVELOPMENT_BUILD counts as 0 in #if, so
// such a build gets true.
bool DefaultAdsProduction() {
#if SUDSY_DEVELOPMENT_BUILD
    return false;
#else
    return true;
#endif
}

// The program's own name must not be in args, as the first word is already looked up as an option.
// After an error, result.options still holds what earlier words set.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const OptionSpec* spec = nullptr;
        // Names must match exactly, so "--size=1080x1920" is an unknown option; the value has to
        // be a separate word.
        for (const auto& o : Options())
            if (arg == o.name) spec = &o;
        if (!spec) {
            result.error = fmt::format("unknown option {} (see --help)", engine::Quoted(arg));
            return result;
        }
        // The order of the two tests keeps repeatable options out of seen, so --screenshot can
        // come many times while a second --seed stops here.
        if (!spec->repeatable && !seen.insert(arg).second) {
            result.error = fmt::format("{} is given more than once", arg);
            return result;
        }
        std::string value;
        // This is tested before valueName because an optional value has a name too, for the help.
        // In "--autoplay --headless" the second word stays an option, while "--autoplay -1" takes
        // "-1", which the range check then refuses.
        if (spec->valueOptional) {
            // Taken only when the next word is not an option of its own.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
        } else if (spec->valueName) {
            if (i + 1 >= args.size()) {
                result.error = fmt::format("{} needs a value: {} {}", arg, arg, spec->valueName);
                return result;
            }
            // A required value is taken whatever it looks like, even with leading dashes.
            // Advancing i keeps the loop from reading it again as an option.
            value = args[++i];
        }
        if (std::string err = spec->apply(result.options, value); !err.empty()) {
            result.error = err;
            return result;
        }
    }
    // Checked after the loop so that the two options clash in either order.
    if (result.options.frames && result.options.seconds) result.error = "give --frames or --seconds, not both";
    return result;
}

std::string HelpText() {
    std::string text = "Sudsy - a bath-time game: press when the hand strikes so the cat struggles free.\n\n"
                       "usage: sudsy [options]\n\noptions:\n";
    for (const auto& o : Options()) {
        std::string left = o.name;
        if (o.valueName) left += fmt::format(" {}", o.valueName);
        // The left column is padded to 26 characters, exactly the length of "--renderer
        // auto|gl|surface". A longer entry would not be cut but would push its own help text out
        // of line.
        text += fmt::format("  {:<26} {}\n", left, o.help);
    }
    return text;
}

}  // namespace sudsy::app
