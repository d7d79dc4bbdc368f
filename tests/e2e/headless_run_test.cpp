// Whole runs of the real executable without a window: the summary line, scripts, exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/RunSudsy.h"

using e2e::RunSudsy;
using e2e::TempDir;

namespace {

// Checks the exit status and that the output holds exactly one newline, then parses it. The first
// two checks are EXPECTs, so a failed run still reaches parse, which throws on text that is not
// JSON and fails the test that way. The ordered type keeps the keys as printed, which the key
// order check in PrintsOneSummaryLine depends on.
nlohmann::ordered_json Summary(const e2e::RunResult& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    return nlohmann::ordered_json::parse(r.out);
}

TEST(HeadlessRun, PrintsOneSummaryLine) {
    TempDir dir("summary");
    const auto r = RunSudsy({"--headless", "--frames", "90", "--seed", "7", "--data-dir", "data"}, dir.path);
    const auto s = Summary(r);
    std::vector<std::string> keys;
    for (const auto& [k, v] : s.items()) keys.push_back(k);
    // Compares names and order together, so a key that is added, dropped or moved in the summary
    // has to be changed here as well.
    EXPECT_EQ(keys, (std::vector<std::string>{"frames", "gameSeconds", "realSeconds", "seed", "errors", "warnings",
                                              "stage", "score", "blood", "plays", "trace"}));
    EXPECT_EQ(s["frames"], 90);
    // 90 frames at 60 a second are 1.5 seconds, a value a double holds exactly, so plain equality
    // is enough.
    EXPECT_EQ(s["gameSeconds"], 1.5);
    EXPECT_EQ(s["seed"], 7);
    EXPECT_EQ(s["errors"], 0) << r.err;
}

TEST(HeadlessRun, SecondsCountRealTimeAtSixtyFrames) {
    TempDir dir("seconds");
    // No frame count is given, only seconds: 2 s times 60 frames makes 120.
    EXPECT_EQ(Summary(RunSudsy({"--headless", "--seconds", "2"}, dir.path))["frames"], 120);
}

TEST(HeadlessRun, AScriptedQuitEndsTheRunAtItsFrame) {
    TempDir dir("quit");
    // The relative name works because the program resolves it in the folder handed to RunSudsy,
    // where this file is written.
    std::ofstream(dir.path / "quit.json") << R"([{"t": 0.5, "app": "quit"}])";
    const auto s = Summary(RunSudsy({"--headless", "--seconds", "5", "--script", "quit.json"}, dir.path));
    // 0.5 s times 60 is 30 frames, far short of the 300 that --seconds 5 would allow, so the count
    // shows that the script ended the run.
    EXPECT_EQ(s["frames"], 30);
}

TEST(HeadlessRun, LogFileHasLevelFrameAndTextAndTheSummaryCountsIt) {
    TempDir dir("log");
    // The path names no node, so the click has nothing to hit and has to come out as a warning,
    // not as an error.
    std::ofstream(dir.path / "click.json") << R"([{"t": 0.25, "click": "Canvas/Nothing"}])";
    const auto r = RunSudsy({"--headless", "--frames", "30", "--script", "click.json", "--log", "run.log"}, dir.path);
    const auto s = Summary(r);
    const std::string log = e2e::Slurp(dir.path / "run.log");
    // Frames in the log count from 0: 0.25 s times 60 is the 15th frame, logged as 14. The closing
    // newline in the pattern pins the whole end of the line.
    EXPECT_NE(log.find("warning 14 EventSystem: no active node 'Canvas/Nothing' to click\n"), std::string::npos) << log;
    EXPECT_EQ(s["warnings"], 1);
    EXPECT_EQ(s["errors"], 0) << r.err;
}

// The profile ends when the loading screen goes (the banner is asked for in that frame) and
// says what the time before it went to; without the option nothing of it is written.
TEST(HeadlessRun, ProfileStartupReportsOnceWhenTheMainScreenIsReady) {
    TempDir dir("profile");
    const auto r = RunSudsy({"--headless", "--frames", "40", "--log", "run.log", "--profile-startup"}, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = e2e::Slurp(dir.path / "run.log");
    // Gives the frame number of the line holding the text, as a string. If the text is absent the
    // result names it, so two different missing texts never compare equal by accident.
    auto frameOf = [&](const std::string& text) {  // lines are "level frame text"
        const size_t at = log.find(text);
        if (at == std::string::npos) return "missing: " + text;
        // Steps back to the start of the line, then past its first space. On the first line rfind
        // gives npos, and adding 1 wraps that to 0, the start of the log. For "warning 14
        // EventSystem" level points at the w and frame at the 1, so the result is "14".
        const size_t level = log.rfind('\n', at) + 1, frame = log.find(' ', level) + 1;
        return log.substr(frame, log.find(' ', frame) - frame);
    };
    EXPECT_EQ(frameOf("Main screen ready at "), frameOf("NewTop & LoadBanner Ad")) << log;
    // The first and last match are at the same place only if there is one match or none; the
    // comparison of frames before it already fails when there is none.
    EXPECT_EQ(log.find("Main screen ready at "), log.rfind("Main screen ready at ")) << "reported once";
    EXPECT_LT(log.find("game root sees the preload done"), log.find("  main screen ready")) << log;
    EXPECT_NE(log.find("decode SpriteAtlas Assets/AddressableAssets/Atlas/UIAtlas.spriteatlas (1)"), std::string::npos)
        << "each atlas built once: " << log;
    // The report goes to the error stream as well as the log, which keeps the output stream free
    // for the summary line.
    EXPECT_NE(r.err.find("Main screen ready at "), std::string::npos) << r.err;

    // The same run without the option, in a folder of its own so that the first log cannot be
    // mistaken for this one.
    TempDir plain("profile-off");
    EXPECT_EQ(RunSudsy({"--headless", "--frames", "40", "--log", "run.log"}, plain.path).status, 0);
    EXPECT_EQ(e2e::Slurp(plain.path / "run.log").find("Start-up profile"), std::string::npos);
}

TEST(HeadlessRun, ABrokenScriptStopsEverythingWithStatusTwo) {
    TempDir dir("badscript");
    // The first event is valid and the second has a misspelt key. Events are numbered from 0, so
    // the message has to say event 1.
    std::ofstream(dir.path / "bad.json") << R"([{"t": 1, "press": true}, {"t": 2, "pres": true}])";
    const auto r = RunSudsy({"--headless", "--script", "bad.json", "--log", "run.log"}, dir.path);
    EXPECT_EQ(r.status, 2);
    // Equality, not a search: the message must be the only thing on the error stream.
    EXPECT_EQ(r.err, "sudsy: bad.json: event 1: unknown key \"pres\"\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "run.log"));  // nothing ran
}

TEST(HeadlessRun, BadCommandLinesExitWithStatusTwo) {
    TempDir dir("badargs");
    const auto r = RunSudsy({"--headless", "--frames", "ten"}, dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "sudsy: --frames wants a whole number of frames, not 'ten'\n");
    // No such file is made in the folder, so the script fails on reading, before there is anything
    // to parse.
    const auto missing = RunSudsy({"--headless", "--script", "absent.json"}, dir.path);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("absent.json: cannot read the script"), std::string::npos) << missing.err;
}

TEST(HeadlessRun, AScriptDrivesTheDemoThroughItsButtonAndBackKey) {
    TempDir dir("demo");
    // By the count from 0 these land in frames 29, 35 and 59: 0.5 s is the 30th frame, 0.6 s the
    // 36th and 1.0 s the 60th. Moving a time here means changing the numbers expected in the log.
    std::ofstream(dir.path / "demo.json") << R"([
        {"t": 0.5, "click": "Canvas/Button"}, {"t": 0.6, "click": "Canvas/Button"},
        {"t": 1.0, "back": true}])";
    // The run works in the temporary folder, so the content has to be named by a full path built
    // from the source folder.
    const auto s = Summary(RunSudsy({"--headless", "--demo", "--content", std::string(SUDSY_SOURCE_DIR) + "/content",
                                     "--seconds", "5", "--script", "demo.json", "--log", "run.log"},
                                    dir.path));
    const std::string log = e2e::Slurp(dir.path / "run.log");
    EXPECT_NE(log.find("info 29 Demo: clicks = 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("info 35 Demo: clicks = 2\n"), std::string::npos) << log;
    EXPECT_NE(log.find("info 59 Demo: back\n"), std::string::npos) << log;
    EXPECT_EQ(s["frames"], 60);  // the back key quit the demo
    EXPECT_EQ(s["errors"], 0);
}

TEST(HeadlessRun, AMissingContentFolderIsAnError) {
    TempDir dir("nocontent");
    // The name is relative to the new temporary folder, which has no such entry.
    const auto r = RunSudsy({"--headless", "--demo", "--content", "absent"}, dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "sudsy: --content: 'absent' is not a folder\n");
}

TEST(HeadlessRun, HelpExitsCleanly) {
    TempDir dir("help");
    const auto r = RunSudsy({"--help"}, dir.path);
    EXPECT_EQ(r.status, 0);
    // Help is an answer and not a complaint, so it is looked for on the output stream with status
    // 0.
    EXPECT_NE(r.out.find("--script FILE"), std::string::npos);
}

}  // namespace
