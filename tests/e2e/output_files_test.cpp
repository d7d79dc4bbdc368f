// Files a run is asked to write (--screenshot, --log, --audio-out) are written only as a regular
// file or a new name in an existing folder; anything else stops the run with a clear message and
// is left as it was. Also: a read-only preferences file, and arguments too long to echo whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/RunSudsy.h"

using e2e::RunSudsy;
using e2e::TempDir;

namespace {

namespace fs = std::filesystem;

// Runs the program once for each pairing of an output option with an unfit target, then checks
// that the targets are still what they were.
TEST(OutputFiles, ALinkFifoOrMissingFolderIsRefusedAndLeftUntouched) {
    TempDir dir("outputs");
    // The link points here, so a write that followed the link would show up as changed text.
    std::ofstream(dir.path / "victim.txt") << "keep me";
    // Asserted because without the FIFO its name would be a free one and the cases would test
    // something else. Opening a FIFO for writing normally waits for a reader, so a program that
    // tried it could hang.
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0644), 0);
    fs::create_symlink(dir.path / "victim.txt", dir.path / "link");
    struct Case {
        // The flag and its value as passed. The target is the bare file name the message must
        // quote, without the time that --screenshot puts before the colon.
        std::vector<std::string> option;
        const char* target;
        const char* reason;
    };
    const Case cases[] = {
        {{"--screenshot", "0:fifo"}, "fifo", "it is a FIFO, not a regular file or a new name"},
        {{"--screenshot", "0:link"}, "link", "it is a symbolic link, not a regular file or a new name"},
        {{"--screenshot", "0:new/shot.png"}, "new/shot.png", "its folder 'new' does not exist"},
        {{"--log", "fifo"}, "fifo", "it is a FIFO, not a regular file or a new name"},
        {{"--log", "link"}, "link", "it is a symbolic link, not a regular file or a new name"},
        {{"--log", "new/run.log"}, "new/run.log", "its folder 'new' does not exist"},
        {{"--audio-out", "fifo"}, "fifo", "it is a FIFO, not a regular file or a new name"},
        {{"--audio-out", "link"}, "link", "it is a symbolic link, not a regular file or a new name"},
        {{"--audio-out", "new/mix.wav"}, "new/mix.wav", "its folder 'new' does not exist"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "3", "--data-dir", "data"};
        args.insert(args.end(), c.option.begin(), c.option.end());
        const auto r = RunSudsy(args, dir.path);
        EXPECT_NE(r.status, 0) << c.option[0] << " " << c.target;
        EXPECT_NE(r.err.find(std::string("'") + c.target + "'"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // An empty output stream means not even the summary was printed, so the refusal came
        // before the run.
        EXPECT_EQ(r.out, "") << "the run did not start: " << c.option[0];
    }
    // The types are checked too, since a program that replaced the name with a regular file would
    // leave victim.txt as it was and still have destroyed the FIFO or the link.
    EXPECT_TRUE(fs::is_fifo(dir.path / "fifo"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "link"));
    EXPECT_EQ(e2e::Slurp(dir.path / "victim.txt"), "keep me");
    // A missing folder is reported and must not be created on the way.
    EXPECT_FALSE(fs::exists(dir.path / "new"));
}

TEST(OutputFiles, AScreenshotThatCannotBeWrittenAtItsTimeFailsTheRun) {
    TempDir dir("lateshot");
    // The name is free when the run starts, but the file beside it that the picture is first
    // written to is a folder.
    fs::create_directory(dir.path / "shot.png.part");
    // At 0.1 s the picture falls due around the sixth of 30 frames, so the failure comes in the
    // middle of a run that then goes on to its end.
    const auto r = RunSudsy({"--headless", "--frames", "30", "--data-dir", "data", "--screenshot", "0.1:shot.png",
                             "--log", "run.log"},
                            dir.path);
    // Status 1 stands for a run that took place and had an error; the refusals before a run, as in
    // the long argument test, give 2.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("\"errors\":1"), std::string::npos) << r.out;  // the summary still comes
    EXPECT_NE(e2e::Slurp(dir.path / "run.log").find("Screenshot: cannot write '"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path / "shot.png"));
    EXPECT_TRUE(fs::is_directory(dir.path / "shot.png.part"));
}

TEST(OutputFiles, AReadOnlyPreferencesFileIsWarnedOfAndCounted) {
    TempDir dir("readonlyprefs");
    // The first run is there to create the preferences file, which the second then finds already
    // in place.
    ASSERT_EQ(RunSudsy({"--headless", "--frames", "1", "--data-dir", "data"}, dir.path).status, 0);
    const fs::path prefs = dir.path / "data" / "prefs.sqlite3";
    ASSERT_TRUE(fs::is_regular_file(prefs));
    const std::string before = e2e::Slurp(prefs);
    // The default mode of permissions is to replace, so the file ends up with exactly these three
    // read bits, 0444, and no write bit.
    fs::permissions(prefs, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A privileged user can write to a file in spite of its mode bits, which would make the
    // warning vanish. This variant runs the game without that power and reports a status of its
    // own when it cannot, in which case the test is skipped.
    const auto r = e2e::RunSudsyHeldToPermissions({"--headless", "--frames", "1", "--data-dir", "data"}, dir.path);
    if (r.status == e2e::kCannotDropOverride) GTEST_SKIP() << "cannot run the game without the power to write any file";
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string warning = "[warning] Preferences data/prefs.sqlite3: the file can only be read; "
                                "changes are not kept this run\n";
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    // The search before this one has already shown the warning is there, so equal first and last
    // positions mean exactly one.
    EXPECT_EQ(r.err.find(warning), r.err.rfind(warning)) << "said once";
    EXPECT_NE(r.out.find("\"warnings\":1"), std::string::npos) << r.out;
    // The bytes are compared as well, because a warning alone would not prove that the file was
    // left alone.
    EXPECT_EQ(e2e::Slurp(prefs), before);
}

TEST(OutputFiles, AnOverLongArgumentIsQuotedByItsStartOnly) {
    TempDir dir("longargs");
    const std::string longText(5000, 'x');
    // The long text comes as an unknown argument, as an option's value and behind the "1:" of a
    // screenshot time, so that different error messages are made to shorten it.
    const std::vector<std::string> cases[] = {
        {longText},
        {"--size", longText},
        {"--screenshot", longText},
        {"--headless", "--data-dir", "data", "--log", longText},
        {"--headless", "--data-dir", "data", "--screenshot", "1:" + longText},
        {"--headless", "--data-dir", "data", "--script", longText},
        {"--headless", "--data-dir", "data", "--content", longText},
    };
    for (const auto& args : cases) {
        const auto r = RunSudsy(args, dir.path);
        EXPECT_EQ(r.status, 2) << args[0];
        // At least sixty of the characters must stand right before the ellipsis, and the size
        // limit on the next line keeps the quote from being much longer. The texts printed on
        // failure are cut too, or a fault would flood the test log.
        EXPECT_NE(r.err.find(std::string(60, 'x') + "…"), std::string::npos) << args[0] << ": " << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 300u) << args[0] << ": " << r.err.substr(0, 300);
    }
}

}  // namespace
