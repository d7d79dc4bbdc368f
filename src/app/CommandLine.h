#pragma once
// The command line of the sudsy executable: one table of options, parsed into AppOptions.
// The table in CommandLine.cpp is also the --help text, so an option exists exactly when it
// is listed there.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/WindowPath.h"

namespace sudsy::app {

// A PNG of the frame shown when game time reaches `gameTime`.
struct ScreenshotRequest {
    double gameTime = 0;
    std::string file;
    bool operator==(const ScreenshotRequest&) const = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

struct AppOptions {
    bool help = false;
    bool headless = false;
    bool editor = false;
    bool demo = false;
    bool profileStartup = false;  // print where the time before the main screen went
    std::optional<ScreenSize> size;
    std::string lang;
    std::string dataDir;
    std::string contentDir;
    std::string scriptFile;
    std::string logFile;
    std::string audioOut;  // headless: WAV file of everything mixed
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::optional<int> fps;  // windowed pacing; unset follows the display, 0 uncapped
    std::optional<engine::WindowPathChoice> renderer;  // how a window draws; unset is auto
    bool fixedStep = false;  // windowed: 1/60 s of game time a frame, whatever real time passed
    uint64_t seed = 0;
    std::vector<ScreenshotRequest> screenshots;
    std::optional<int> network;  // 0 none, 1 carrier, 2 local network
    // The ad unit ids in use: test or production; unset takes the build's default.
    std::optional<bool> adsProduction;
    std::string adsConfig;  // how the ad network behaves (docs/formats.md)
    std::optional<double> autoplay;  // a bot plays, with this skill (0..1)
};

inline constexpr double kDefaultAutoplaySkill = 0.8;

// Production ads unless this is a development build (any build type but Release).
bool DefaultAdsProduction();

struct ParseResult {
    AppOptions options;
    std::string error;  // empty when the command line is fine
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace sudsy::app
