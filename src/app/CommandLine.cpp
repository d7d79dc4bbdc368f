#include "app/CommandLine.h"

#include <charconv>
#include <functional>

#include <fmt/format.h>

namespace sudsy::app {

namespace {

struct OptionSpec {
    const char* name;
    const char* valueName;  // nullptr for a flag
    const char* help;
    std::function<std::string(AppOptions&, const std::string&)> apply;  // returns an error
};

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(text, &used));
            return used == text.size();
        } catch (...) {
            return false;
        }
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

const std::vector<OptionSpec>& Options() {
    static const std::vector<OptionSpec> options = {
        {"--help", nullptr, "show this help and exit",
         [](AppOptions& o, const std::string&) { o.help = true; return std::string(); }},
        {"--headless", nullptr, "run without a window on a virtual clock (1/60 s per frame), then print a JSON summary",
         [](AppOptions& o, const std::string&) { o.headless = true; return std::string(); }},
        {"--frames", "N", "headless: run N frames",
         [](AppOptions& o, const std::string& v) {
             int64_t n = 0;
             if (!ParseNumber(v, n) || n < 0) return fmt::format("--frames wants a whole number of frames, not '{}'", v);
             o.frames = n;
             return std::string();
         }},
        {"--seconds", "S", "headless: run S seconds of real time (default 10)",
         [](AppOptions& o, const std::string& v) {
             double s = 0;
             if (!ParseNumber(v, s) || s < 0) return fmt::format("--seconds wants a number of seconds, not '{}'", v);
             o.seconds = s;
             return std::string();
         }},
        {"--seed", "S", "seed of the random generator, for reproducible runs (default 0)",
         [](AppOptions& o, const std::string& v) {
             uint64_t s = 0;
             if (!ParseNumber(v, s)) return fmt::format("--seed wants a whole number, not '{}'", v);
             o.seed = s;
             return std::string();
         }},
        {"--log", "FILE", "write every log line with its level and frame number to FILE",
         [](AppOptions& o, const std::string& v) { o.logFile = v; return std::string(); }},
        {"--audio-out", "FILE", "headless: write everything mixed during the run to FILE (WAV, 48 kHz stereo)",
         [](AppOptions& o, const std::string& v) { o.audioOut = v; return std::string(); }},
    };
    return options;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const OptionSpec* spec = nullptr;
        for (const auto& o : Options())
            if (arg == o.name) spec = &o;
        if (!spec) {
            result.error = fmt::format("unknown option '{}' (see --help)", arg);
            return result;
        }
        std::string value;
        if (spec->valueName) {
            if (i + 1 >= args.size()) {
                result.error = fmt::format("{} needs a value: {} {}", arg, arg, spec->valueName);
                return result;
            }
            value = args[++i];
        }
        if (std::string err = spec->apply(result.options, value); !err.empty()) {
            result.error = err;
            return result;
        }
    }
    if (result.options.frames && result.options.seconds) result.error = "give --frames or --seconds, not both";
    return result;
}

std::string HelpText() {
    std::string text = "Sudsy - a bath-time game: press when the hand strikes so the cat struggles free.\n\n"
                       "usage: sudsy [options]\n\noptions:\n";
    for (const auto& o : Options()) {
        std::string left = o.name;
        if (o.valueName) left += fmt::format(" {}", o.valueName);
        text += fmt::format("  {:<22} {}\n", left, o.help);
    }
    return text;
}

}  // namespace sudsy::app
