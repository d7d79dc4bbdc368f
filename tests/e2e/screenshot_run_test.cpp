// --screenshot in whole runs: a PNG of the game's screen at the asked game time.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "e2e/RunSudsy.h"

using e2e::RunSudsy;
using e2e::TempDir;

namespace {

// Both members start at zero, so a default PngSize is the answer for a file that could not be read
// as a PNG. The defaulted == lets a test compare width and height in one check.
struct PngSize {
    uint32_t width = 0, height = 0;
    bool operator==(const PngSize&) const = default;
};

// Width and height from the PNG's header chunk; zero when the file is no PNG.
PngSize ReadPngSize(const std::filesystem::path& file) {
    // The first 24 bytes of a PNG are enough: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at byte 16 and height at byte 20.
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    // A missing file and one shorter than 24 bytes both end here, since read fails unless it fills
    // the whole buffer.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {};
    static const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(magic, magic + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR") return {};
    // PNG numbers have the high byte first, so 0, 0, 0, 108 reads as 108. The casts come before
    // the shifts because a plain byte would be promoted to signed int, and a high byte of 128 or
    // more shifted by 24 would not fit there.
    auto be = [&](int at) { return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3]; };
    return {be(16), be(20)};
}

TEST(ScreenshotRun, HeadlessShotsAreTheGameScreenSizeInTheWorkingFolder) {
    TempDir dir("shots");
    std::filesystem::create_directory(dir.path / "sub");  // only folders that exist are written into
    // 60 frames of 1/60 s make one second of game time, so 0.5 falls within the run and 0 at its
    // very start. The shots are asked for out of time order, and both names are relative to the
    // working folder.
    const auto r = RunSudsy({"--headless", "--size", "108x192", "--frames", "60", "--data-dir", "data", "--screenshot",
                             "0.5:a.png", "--screenshot", "0:sub/../b.png"},
                            dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadPngSize(dir.path / "a.png"), (PngSize{108, 192}));
    EXPECT_EQ(ReadPngSize(dir.path / "b.png"), (PngSize{108, 192}));
    // --data-dir moves the game's data, not its screenshots, so a.png must not turn up there.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "data" / "a.png"));
}

TEST(ScreenshotRun, AShotAfterTheEndOfTheRunIsReportedNotSilentlyDropped) {
    TempDir dir("lateshot");
    // 30 frames end at 0.5 s, so a shot due at 2 s never comes up. That counts as a warning and
    // not as a failure, which is why the exit status stays 0.
    const auto r = RunSudsy({"--headless", "--frames", "30", "--screenshot", "2:late.png", "--log", "run.log"}, dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "late.png"));
    EXPECT_NE(e2e::Slurp(dir.path / "run.log").find("1 of 1 screenshots not taken: the run ended at game time 0.5 s"),
              std::string::npos);
    EXPECT_NE(r.out.find("\"warnings\":1"), std::string::npos) << r.out;
}

TEST(WindowRun, TheWindowedLoopRunsItsFramesAndStops) {
    TempDir dir("window");
    // SDL's off-screen video driver gives a real window without a display.
    // Paced at 60: the loading screen's own frames come faster, and 20 of them may not reach 0.1 s.
    const auto r = RunSudsy({"--frames", "20", "--fps", "60", "--screenshot", "0.1:w.png"}, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");  // the summary belongs to headless runs
    // No size was asked for, so the test only wants some picture; ReadPngSize gives a height of 0
    // when the file is absent or no PNG.
    EXPECT_GT(ReadPngSize(dir.path / "w.png").height, 0u);
}

TEST(WindowRun, AFrameRateIsForWindowedRuns) {
    TempDir dir("headlessfps");
    // The refusal is checked whole, status 2 and the exact text, so rewording the message in the
    // game means changing it here too.
    const auto r = RunSudsy({"--headless", "--frames", "2", "--fps", "30"}, dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "sudsy: --fps paces windowed runs only; a headless run has a virtual clock\n");
}

TEST(WindowRun, TheWindowSurfacePathDrawsTheFrameAndSaysSo) {
    TempDir dir("surface");
    // With --fixed-step game time depends on the number of frames and not on how fast they come.
    // That makes both the 0.2 s shot and the logged duration predictable.
    const auto r = RunSudsy({"--frames", "20", "--renderer", "surface", "--fixed-step", "--fps", "0", "--screenshot",
                             "0.2:s.png", "--log", "run.log"},
                            dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(ReadPngSize(dir.path / "s.png").height, 0u);
    std::ifstream in(dir.path / "run.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Window: drawing on the surface path with SDL's software renderer (asked for)"), std::string::npos)
        << log;
    // The first frame adds no time: 19 / 60 is 0.3167, logged as 0.317, while 20 steps would give
    // 0.333.
    EXPECT_NE(log.find("Window: 20 frames in 0.317 s"), std::string::npos) << "19 steps of 1/60 s after the first frame";
}

TEST(WindowRun, WindowOptionsAreRefusedHeadless) {
    TempDir dir("headlesswindow");
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--renderer", "gl"}, "sudsy: --renderer chooses how a window draws; a headless run has none\n"},
        {{"--fixed-step"}, "sudsy: --fixed-step is for windowed runs; a headless run always steps 1/60 s\n"},
    };
    // Each option is added to the same plain headless command, so the refusal can only come from
    // that option.
    for (const auto& [args, error] : cases) {
        std::vector<std::string> all{"--headless", "--frames", "2"};
        all.insert(all.end(), args.begin(), args.end());
        const auto r = RunSudsy(all, dir.path);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.err, error);
    }
}

TEST(WindowRun, ScriptsNeedAHeadlessRun) {
    TempDir dir("windowscript");
    // The temporary stream closes the file at the end of this statement, before the game starts.
    // The script exists and is valid JSON, so the missing --headless is the only thing to complain
    // of.
    std::ofstream(dir.path / "s.json") << "[]";
    const auto r = RunSudsy({"--script", "s.json"}, dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "sudsy: --script plays into headless runs only; add --headless\n");
}

}  // namespace
