// A thousand autoplayed plays in one process, on the real content and the headless clock: no
// error line, and memory that stays flat once the game has settled (peak and resident size after
// play 1,000 within a few percent of those after play 100). Long: runs only when SUDSY_SOAK=1
// (scripts/soak, or scripts/test with SUDSY_LONG=1).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AutoPlayer.h"
#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "e2e/RunSudsy.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/services/AdNetwork.h"
#include "game/data/PlayerDataSystem.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(SUDSY_BINARY_DIR) / "content";

struct Memory {
    long rssKiB = -1, peakKiB = -1;
};
Memory ReadMemory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) m.rssKiB = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) m.peakKiB = std::atol(line.c_str() + 6);
    }
    return m;
}

// Keeps the first error lines, leaving out those written at that level by design, to name what
// went wrong.
class FaultSink final : public engine::LogSink {
public:
    void Write(engine::LogLevel level, int64_t frame, std::string_view text) override {
        if (level != engine::LogLevel::Error || kept.size() > 4000) return;
        const std::string line(text);
        if (e2e::ByDesignErrors("[error] " + line) == 0) kept += std::to_string(frame) + " " + line + "\n";
    }
    std::string kept;
};

TEST(Soak, AThousandAutoplayedPlaysLogNoErrorAndKeepMemoryFlat) {
    if (std::getenv("SUDSY_SOAK") == nullptr || std::string(std::getenv("SUDSY_SOAK")) != "1")
        GTEST_SKIP() << "long: set SUDSY_SOAK=1 (scripts/soak)";
    constexpr int kPlays = 1000, kSettled = 100;
    e2e::TempDir dir("soak");
    const auto began = std::chrono::steady_clock::now();
    engine::Engine engine({7});
    auto* faults = new FaultSink();
    engine.log().AddSink(std::unique_ptr<engine::LogSink>(faults));
    auto& device = engine.Service<engine::Device>();
    device.SetDataFolder(dir.path / "data");
    device.SetLocaleOverride("en");
    engine.Service<engine::AssetStore>().SetContentRoot(kContent);
    sudsy::app::InstallPersistentServices(engine);
    engine::AdNetworkOf(engine).ConfigureFromFiles(engine::AdsMode::Test, kContent / "Settings" / "Ads.json", {});
    engine.SetPlatform(std::make_unique<engine::HeadlessPlatform>());
    sudsy::app::InstallFrameServices(engine);
    sudsy::app::StartGame(engine);
    sudsy::app::AutoPlayer bot(engine, 0.0, 7);  // a weak player: short plays

    auto plays = [] {
        auto& data = sudsy::PlayerDataSystem::Instance();
        return data.IsLoaded() ? data.GetWayProgress(sudsy::eGetWay::PlayTimes) : 0;
    };
    // A play lasts well under ten minutes of game time even with its ads.
    const int64_t limit = int64_t{kPlays} * 60 * 60 * 10;
    Memory settled;
    int64_t frames = 0, settledFrames = 0;
    double settledSeconds = 0;
    for (; frames < limit && plays() < kPlays; ++frames) {
        engine.RunFrame();
        if (settled.peakKiB < 0 && plays() >= kSettled) {
            settled = ReadMemory();
            settledFrames = frames;
            settledSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        }
    }
    const Memory end = ReadMemory();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    sudsy::app::QuitWatch quit(engine);
    quit.Finish();
    std::printf("soak: %lld plays in %lld frames (%.0f s of game time), %.1f s real; after play %d: VmRSS %ld KiB, "
                "VmHWM %ld KiB (frame %lld, %.1f s); after play %lld: VmRSS %ld KiB, VmHWM %ld KiB; errors %d\n",
                static_cast<long long>(plays()), static_cast<long long>(frames), engine.time().GameTime(), seconds,
                kSettled, settled.rssKiB, settled.peakKiB, static_cast<long long>(settledFrames), settledSeconds,
                static_cast<long long>(plays()), end.rssKiB, end.peakKiB, engine.log().ErrorCount());
    ASSERT_GE(plays(), kPlays) << "after " << frames << " frames";
    EXPECT_EQ(engine.log().ErrorCount(), 0) << faults->kept;
    ASSERT_GT(settled.peakKiB, 0);
    EXPECT_LE(end.peakKiB, settled.peakKiB * 105 / 100);
    EXPECT_LE(end.rssKiB, settled.rssKiB * 105 / 100);
}

}  // namespace
