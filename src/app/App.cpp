#include "app/App.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"

namespace sudsy::app {

namespace {

// Six decimals hide the last-bit noise of accumulated clocks without hiding real drift.
double Tidy(double seconds) { return std::round(seconds * 1e6) / 1e6; }

int RunHeadless(const AppOptions& options) {
    engine::Engine engine({options.seed});
    engine.log().AddSink(std::make_unique<engine::TerminalSink>(engine::LogLevel::Warning));
    if (!options.logFile.empty()) {
        auto file = std::make_unique<engine::FileSink>(options.logFile);
        if (!file->IsOpen()) {
            fmt::print(stderr, "sudsy: cannot write the log file '{}'\n", options.logFile);
            return 2;
        }
        engine.log().AddSink(std::move(file));
    }
    engine.SetPlatform(std::make_unique<engine::HeadlessPlatform>());
    if (!options.audioOut.empty() && !engine.Service<engine::AudioSystem>().CaptureTo(options.audioOut)) return 2;

    const int64_t frames = options.frames
                               ? *options.frames
                               : static_cast<int64_t>(std::llround(options.seconds.value_or(10.0) * 60.0));
    engine.RunFrames(frames);

    nlohmann::ordered_json summary;
    summary["frames"] = engine.time().FrameCount() + 1;
    summary["gameSeconds"] = Tidy(engine.time().GameTime());
    summary["realSeconds"] = Tidy(engine.time().RealTime());
    summary["seed"] = options.seed;
    summary["errors"] = engine.log().ErrorCount();
    summary["warnings"] = engine.log().WarningCount();
    fmt::print("{}\n", summary.dump());
    return 0;
}

}  // namespace

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        fmt::print(stderr, "sudsy: {}\n", parsed.error);
        return 2;
    }
    if (parsed.options.help) {
        fmt::print("{}", HelpText());
        return 0;
    }
    if (!parsed.options.headless) {
        fmt::print(stderr, "sudsy: the window is not available in this build yet; use --headless\n");
        return 2;
    }
    return RunHeadless(parsed.options);
}

}  // namespace sudsy::app
