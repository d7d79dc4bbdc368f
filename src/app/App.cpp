#include "app/App.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/device/AppSettings.h"
#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "app/TraceSink.h"
#include "app/WindowMemory.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentRoot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/StartupProfile.h"
#include "engine/core/Engine.h"
#include "engine/base/OutputFile.h"
#include "engine/base/Quote.h"
#include "engine/device/DataFolderLock.h"
#include "engine/device/Device.h"
#include "engine/device/PreferenceStore.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/InputScript.h"
#include "engine/core/InputScriptPlayer.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/ReviewService.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/DpiSystem.h"

namespace sudsy::app {

namespace {

constexpr int kUsageError = 2;
constexpr int kStartError = 1;
constexpr int kOutputError = 1;  // the run went, but a file it was asked to write was not written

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
        fmt::print(stderr, "sudsy: cannot write the log file {}: {}\n", engine::Quoted(options.logFile), file->Error());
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

// What the screenshots of a run came to.
struct ShotCount {
    int taken = 0;
    int failed = 0;  // taken but not written
};

// Each --screenshot fires in the first frame whose game time reaches its time. The file names
// are the user's, relative to the working folder (not the data folder).
void ScheduleScreenshots(engine::Engine& engine, const AppOptions& options, std::shared_ptr<ShotCount> shots) {
    for (const ScreenshotRequest& r : options.screenshots) {
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(r.file, ec);
        if (ec) file = r.file;
        engine.scheduler().After(engine::Clock::Game, r.gameTime, [&engine, file, shots] {
            ++shots->taken;
            engine.Service<engine::Renderer>().RequestScreenshot(file, [shots](bool ok, const std::filesystem::path&) {
                if (!ok) ++shots->failed;
            });
        });
    }
}

void ReportMissedScreenshots(engine::Engine& engine, const AppOptions& options, int taken) {
    if (taken >= static_cast<int>(options.screenshots.size())) return;
    engine.log().Warning(fmt::format("{} of {} screenshots not taken: the run ended at game time {} s",
                                     options.screenshots.size() - taken, options.screenshots.size(),
                                     Tidy(engine.time().GameTime())));
}

// The content root: --content, else $SUDSY_CONTENT, else "content" next to the executable (the
// build tree), else "../share/sudsy/content" from it (an installed game).
std::filesystem::path ContentRoot(const AppOptions& options) { return engine::FindContentRoot(options.contentDir); }

// Settings/App.json of the content root: version, package identifier, the review store page.
void ApplySettings(engine::Engine& engine, const std::filesystem::path& contentRoot) {
    const engine::AppSettingsResult loaded = engine::LoadAppSettings(contentRoot / "Settings" / "App.json");
    for (const std::string& e : loaded.errors) engine.log().Error(e);
    auto& device = engine.Service<engine::Device>();
    device.SetAppVersion(loaded.settings.version);
    device.SetPackageId(loaded.settings.packageId);
    engine.SetService<engine::ReviewService>(
        std::make_unique<engine::DesktopReviewService>(device, loaded.settings.reviewStorePage));
}

// Settings/Ads.json holds the ad unit ids; --ads picks test or production, --ads-config how
// the network behaves. Bad settings are logged and leave every ad failing to load.
void ConfigureAds(engine::Engine& engine, const AppOptions& options, const std::filesystem::path& contentRoot) {
    const bool production = options.adsProduction.value_or(DefaultAdsProduction());
    engine::AdNetworkOf(engine).ConfigureFromFiles(production ? engine::AdsMode::Production : engine::AdsMode::Test,
                                                   contentRoot / "Settings" / "Ads.json", options.adsConfig);
}

// What the run shows: the engine's demo screen, or the game from its start-up scene.
void StartContent(engine::Engine& engine, const AppOptions& options) {
    if (options.demo) BuildDemo(engine, ContentRoot(options));
    else StartGame(engine);
}

// --autoplay: the bot plays from the first frame on, drawing from a generator of its own.
std::unique_ptr<AutoPlayer> StartAutoplay(engine::Engine& engine, const AppOptions& options) {
    if (!options.autoplay || options.demo) return nullptr;
    return std::make_unique<AutoPlayer>(engine, *options.autoplay, options.seed);
}

void PrintSummary(engine::Engine& engine, const AppOptions& options, const TraceSink& trace) {
    const GameSummary game = SummariseGame();
    nlohmann::ordered_json summary;
    summary["frames"] = engine.time().FrameCount() + 1;
    summary["gameSeconds"] = Tidy(engine.time().GameTime());
    summary["realSeconds"] = Tidy(engine.time().RealTime());
    summary["seed"] = options.seed;
    summary["errors"] = engine.log().ErrorCount();
    summary["warnings"] = engine.log().WarningCount();
    summary["stage"] = game.stage;
    summary["score"] = game.score;
    summary["blood"] = game.blood;
    summary["plays"] = game.plays;
    summary["trace"] = trace.Hex();
    fmt::print("{}\n", summary.dump());
    std::fflush(stdout);
}

// Benchmark switches: SUDSY_FRAME_READBACK=1, each window frame reads a pixel back before it is
// presented; SUDSY_HEADLESS_DRAW=1, a headless run draws every frame off-screen (it otherwise
// draws only the frames a screenshot asks for).
bool SwitchOn(const char* name) {
    const char* value = std::getenv(name);
    return value && std::string_view(value) == "1";
}
bool ReadBackAsked() { return SwitchOn("SUDSY_FRAME_READBACK"); }

int RunHeadless(engine::Engine& engine, const AppOptions& options, engine::InputScript script, const TraceSink& trace) {
    auto platform = std::make_unique<engine::HeadlessPlatform>(ScreenOf(options));
    engine::HeadlessPlatform& headless = *platform;
    engine.SetPlatform(std::move(platform));
    engine::StartupProfile::Mark("headless platform made");
    if (!options.audioOut.empty() && !engine.Service<engine::AudioSystem>().CaptureTo(options.audioOut))
        return kUsageError;
    InstallFrameServices(engine);
    if (SwitchOn("SUDSY_HEADLESS_DRAW")) engine.Service<engine::Renderer>().SetDrawEveryFrame(true);
    StartContent(engine, options);
    engine::StartupProfile::Mark("start-up scene begun; frames follow");
    auto shots = std::make_shared<ShotCount>();
    ScheduleScreenshots(engine, options, shots);
    std::unique_ptr<AutoPlayer> bot = StartAutoplay(engine, options);

    std::unique_ptr<engine::InputScriptPlayer> player;
    if (!script.events.empty()) {
        auto& events = engine.Service<engine::EventSystem>();
        player = std::make_unique<engine::InputScriptPlayer>(
            engine, headless, std::move(script), [&events](const std::string& path) { return events.ClickNode(path); });
    }

    const int64_t frames = options.frames
                               ? *options.frames
                               : static_cast<int64_t>(std::llround(options.seconds.value_or(10.0) * 60.0));
    QuitWatch quit(engine);
    for (int64_t i = 0; i < frames && !quit.ShouldStop(); ++i) engine.RunFrame();
    // The end of a headless run is the application's quit: the game saves.
    quit.Finish();
    ReportMissedScreenshots(engine, options, shots->taken);
    PrintSummary(engine, options, trace);
    return shots->failed > 0 ? kOutputError : 0;
}


// Frames until the window closes (or the application quits), or until --frames / --seconds
// of real time have passed.
int RunWindowed(engine::Engine& engine, const AppOptions& options) {
    std::string error;
    engine::PreferenceStore* store = engine.TryService<engine::PreferenceStore>();
    auto platform = engine::SdlPlatform::Create(
        {ScreenOf(options), "Sudsy", false, options.fps, options.renderer.value_or(engine::WindowPathChoice::Auto),
         ReadBackAsked(), options.fixedStep ? 1.0 / 60 : 0.0},
        error,
        {store ? LoadWindowGeometry(*store) : std::nullopt, FindWindowIcon(engine::ExecutableFolder())});
    if (!platform) {
        fmt::print(stderr, "sudsy: {}\n", error);
        return kStartError;
    }
    engine::StartupProfile::Mark("window and renderer made");
    engine::SdlPlatform& window = *platform;
    engine.log().Info("Window: " + window.PathReport());
    // A stepped clock makes frames repeatable: loads complete in the frame a run asks, as
    // headless.
    if (options.fixedStep) engine.Service<engine::AssetStore>().SetDeterministic(true);
    engine.SetPlatform(std::move(platform));
    InstallFrameServices(engine);
    engine.Service<engine::AudioSystem>().OpenDevice();
    engine::StartupProfile::Mark("audio device open");
    StartContent(engine, options);
    engine::StartupProfile::Mark("start-up scene begun; frames follow");
    auto shots = std::make_shared<ShotCount>();
    ScheduleScreenshots(engine, options, shots);
    std::unique_ptr<AutoPlayer> bot = StartAutoplay(engine, options);

    int64_t frames = 0;
    QuitWatch quit(engine);
    while (!quit.ShouldStop()) {
        if (options.frames && frames >= *options.frames) break;
        if (options.seconds && engine.time().RealTime() >= *options.seconds) break;
        engine.RunFrame();
        ++frames;
    }
    // For measuring from outside: frames over real time (benchmarks divide by it).
    engine.log().Info(fmt::format("Window: {} frames in {:.3f} s", frames, engine.time().RealTime()));
    if (store) SaveWindowGeometry(*store, window.NormalGeometry());
    quit.Finish();
    ReportMissedScreenshots(engine, options, shots->taken);
    return shots->failed > 0 ? kOutputError : 0;
}

// Options whose backing is not in this build say so instead of being ignored.
std::string UnavailableOption(const AppOptions& o) {
    std::error_code ec;
    if (!o.contentDir.empty() && !std::filesystem::is_directory(o.contentDir, ec))
        return fmt::format("--content: {} is not a folder", engine::Quoted(o.contentDir));
    if (!o.scriptFile.empty() && !o.headless) return "--script plays into headless runs only; add --headless";
    if (!o.audioOut.empty() && !o.headless) return "--audio-out records headless runs only; add --headless";
    if (o.fps && o.headless) return "--fps paces windowed runs only; a headless run has a virtual clock";
    if (o.renderer && o.headless) return "--renderer chooses how a window draws; a headless run has none";
    if (o.fixedStep && o.headless) return "--fixed-step is for windowed runs; a headless run always steps 1/60 s";
    return {};
}

// A screenshot that could never be written is refused before the run, not found out at its time.
std::string UnwritableScreenshot(const AppOptions& o) {
    for (const ScreenshotRequest& r : o.screenshots)
        if (std::string why = engine::CheckOutputFile(r.file); !why.empty())
            return fmt::format("--screenshot: cannot write {}: {}", engine::Quoted(r.file), why);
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
    if (options.profileStartup) {
        engine::StartupProfile::Enable();
        engine::StartupProfile::Mark("main");
    }
    if (options.help) {
        fmt::print("{}", HelpText());
        return 0;
    }
    std::string why = UnavailableOption(options);
    if (why.empty()) why = UnwritableScreenshot(options);
    if (!why.empty()) {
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

    std::unique_ptr<engine::DataFolderLock> folderLock;  // released only after the engine is gone
    engine::Engine engine({options.seed});
    engine::StartupProfile::Mark("engine made");
    ConfigureDevice(engine, options);
    auto& trace = static_cast<TraceSink&>(engine.log().AddSink(
        std::make_unique<TraceSink>(engine.Service<engine::Device>().DataFolder().string())));
    if (!SetUpLog(engine, options)) return kUsageError;
    folderLock = engine::DataFolderLock::ForRun(engine.Service<engine::Device>().DataFolder(), !options.headless);
    if (!folderLock) return kStartError;
    const std::filesystem::path contentRoot = ContentRoot(options);
    engine.Service<engine::AssetStore>().SetContentRoot(contentRoot);  // --content reaches the game's loads
    ApplySettings(engine, contentRoot);
    ConfigureAds(engine, options, contentRoot);
    DpiSystem::LoadLayout(contentRoot / "Settings" / "Layout.json");  // before the first screen class
    InstallPersistentServices(engine);
    engine::StartupProfile::Mark("settings read, data folder locked, persistent services made");
    if (options.headless) return RunHeadless(engine, options, std::move(script), trace);
    return RunWindowed(engine, options);
}

}  // namespace sudsy::app
