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
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptPlayer.h"

namespace sudsy::app {

namespace {

constexpr int kUsageError = 2;

// Six decimals hide the last-bit noise of accumulated clocks without hiding real drift.
double Tidy(double seconds) { return std::round(seconds * 1e6) / 1e6; }

engine::Vec2 ScreenOf(const AppOptions& o) {
    return o.size ? engine::Vec2(static_cast<float>(o.size->width), static_cast<float>(o.size->height))
                  : engine::Vec2(1080, 1920);
}

bool SetUpLog(engine::Engine& engine, const AppOptions& options) {
    engine.log().AddSink(std::make_unique<engine::TerminalSink>(engine::LogLevel::Warning));
    if (options.logFile.empty()) return true;
    auto file = std::make_unique<engine::FileSink>(options.logFile);
    if (!file->IsOpen()) {
        fmt::print(stderr, "sudsy: cannot write the log file '{}'\n", options.logFile);
        return false;
    }
    engine.log().AddSink(std::move(file));
    return true;
}

void ConfigureDevice(engine::Engine& engine, const AppOptions& options) {
    auto& device = engine.Service<engine::Device>();
    if (!options.lang.empty()) device.SetLocaleOverride(options.lang);
    if (!options.dataDir.empty()) device.SetDataFolder(options.dataDir);
    device.SetEditor(options.editor);
    if (options.network) device.SetReachabilityOverride(static_cast<engine::NetworkReachability>(*options.network));
}

void PrintSummary(engine::Engine& engine, const AppOptions& options) {
    nlohmann::ordered_json summary;
    summary["frames"] = engine.time().FrameCount() + 1;
    summary["gameSeconds"] = Tidy(engine.time().GameTime());
    summary["realSeconds"] = Tidy(engine.time().RealTime());
    summary["seed"] = options.seed;
    summary["errors"] = engine.log().ErrorCount();
    summary["warnings"] = engine.log().WarningCount();
    fmt::print("{}\n", summary.dump());
    std::fflush(stdout);
}

int RunHeadless(engine::Engine& engine, const AppOptions& options, engine::InputScript script) {
    auto platform = std::make_unique<engine::HeadlessPlatform>(ScreenOf(options));
    engine::HeadlessPlatform& headless = *platform;
    engine.SetPlatform(std::move(platform));
    if (!options.audioOut.empty() && !engine.Service<engine::AudioSystem>().CaptureTo(options.audioOut))
        return kUsageError;

    std::unique_ptr<engine::InputScriptPlayer> player;
    if (!script.events.empty())
        player = std::make_unique<engine::InputScriptPlayer>(engine, headless, std::move(script), nullptr);

    const int64_t frames = options.frames
                               ? *options.frames
                               : static_cast<int64_t>(std::llround(options.seconds.value_or(10.0) * 60.0));
    engine.RunFrames(frames);
    PrintSummary(engine, options);
    return 0;
}

// Options whose backing is not in this build say so instead of being ignored.
std::string UnavailableOption(const AppOptions& o) {
    if (o.demo) return "--demo: the demo screen is not in this build yet";
    if (!o.screenshots.empty()) return "--screenshot: screenshots are not in this build yet";
    if (!o.contentDir.empty()) return "--content: content loading is not in this build yet";
    if (!o.headless) return "the window is not available in this build yet; use --headless";
    return {};
}

}  // namespace

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        fmt::print(stderr, "sudsy: {}\n", parsed.error);
        return kUsageError;
    }
    const AppOptions& options = parsed.options;
    if (options.help) {
        fmt::print("{}", HelpText());
        return 0;
    }
    if (std::string why = UnavailableOption(options); !why.empty()) {
        fmt::print(stderr, "sudsy: {}\n", why);
        return kUsageError;
    }
    // A broken script stops the run before anything starts.
    engine::InputScript script;
    if (!options.scriptFile.empty()) {
        engine::InputScriptResult loaded = engine::LoadInputScript(options.scriptFile);
        if (!loaded.error.empty()) {
            fmt::print(stderr, "sudsy: {}\n", loaded.error);
            return kUsageError;
        }
        script = std::move(loaded.script);
    }

    engine::Engine engine({options.seed});
    if (!SetUpLog(engine, options)) return kUsageError;
    ConfigureDevice(engine, options);
    return RunHeadless(engine, options, std::move(script));
}

}  // namespace sudsy::app
