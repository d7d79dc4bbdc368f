#pragma once
// The command line of the sudsy executable: one table of options, parsed into AppOptions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sudsy::app {

struct AppOptions {
    bool help = false;
    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    uint64_t seed = 0;
    std::string logFile;
    std::string audioOut;  // headless: WAV file of everything mixed
};

struct ParseResult {
    AppOptions options;
    std::string error;  // empty when the command line is fine
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace sudsy::app
