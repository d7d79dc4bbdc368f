// Replacing a file whole: the target holds its old bytes or all of the new ones, a failure says
// which file and why and leaves nothing behind, and a writer killed at any moment never leaves
// half a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "assets_fixture.h"
#include "engine/device/AtomicFile.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// Writes, fails and kills its way through whole-file replacement on a real temporary folder, then
// reads back what is left. A new version is built in a temporary file beside the target and
// renamed over it, so the tests look at both the target's bytes and the names around it. This
// helper joins those names into one string, each followed by a semicolon; directory order is
// unspecified, so an exact comparison suits only a folder with a single entry. The last test forks
// real writer processes and kills them.
std::string Folder(const fs::path& p) {
    std::string names;
    for (const auto& e : fs::directory_iterator(p)) names += e.path().filename().string() + ";";
    return names;
}

TEST(AtomicFileTest, WritesAndReplacesWholeLeavingNoTemporaryFile) {
    TempFolder folder;
    const fs::path file = folder.Path() / "GameSave1.dat";
    // A short text, an empty file, 3 MiB, and three bytes with a zero in the middle. The explicit
    // length 3 is needed, as the string would otherwise end at the zero.
    for (const std::string& bytes : {std::string("{\"Score\":1}"), std::string(), std::string(3 << 20, 'x'),
                                     std::string("a\0b", 3)}) {
        SCOPED_TRACE(bytes.size());
        const engine::FileWriteResult written = engine::WriteFileAtomically(file, bytes);
        ASSERT_TRUE(written.Ok()) << written.error;
        const auto back = engine::ReadWholeFile(file);
        ASSERT_TRUE(back.Found()) << back.error;
        EXPECT_EQ(back.value, bytes);
        // The exact listing means that any leftover temporary file fails the test.
        EXPECT_EQ(Folder(folder.Path()), "GameSave1.dat;");
    }
}

TEST(AtomicFileTest, ALinkAtTheTemporaryNameIsNotWrittenThrough) {
    TempFolder folder;
    const fs::path file = folder.Path() / "GameSave1.dat", elsewhere = folder.Path() / "elsewhere.txt";
    { std::ofstream(elsewhere) << "not yours"; }
    // The name has to match the one the writer uses for its temporary file; otherwise the link
    // would not be in its way and the test would show nothing.
    fs::create_symlink(elsewhere, folder.Path() / "GameSave1.dat.tmp");
    const engine::FileWriteResult written = engine::WriteFileAtomically(file, "new");
    ASSERT_TRUE(written.Ok()) << written.error;
    EXPECT_EQ(engine::ReadWholeFile(elsewhere).value, "not yours");
    EXPECT_EQ(engine::ReadWholeFile(file).value, "new");
    // Renaming the link itself into place would have left the target a link to the other file.
    EXPECT_FALSE(fs::is_symlink(file));
}

TEST(AtomicFileTest, AFailureNamesTheFileAndLeavesTheTargetAsItWas) {
    TempFolder folder;
    folder.Write("kept.dat", "old");
    // A folder under the target's name: the temporary file can be written beside it, but a file
    // cannot be renamed over a folder, so this case gets as far as the last step.
    fs::create_directories(folder.Path() / "busy.dat" / "inside");
    folder.Write("notafolder", "x");
    struct Case {
        const char* name;
        fs::path target;
        const char* expected;  // part of the error
    };
    const Case cases[] = {
        {"folder missing", folder.Path() / "missing" / "a.dat", "No such file or directory"},
        {"folder is a file", folder.Path() / "notafolder" / "a.dat", "Not a directory"},
        {"target is a folder", folder.Path() / "busy.dat", "renaming"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::FileWriteResult written = engine::WriteFileAtomically(c.target, "new");
        EXPECT_FALSE(written.Ok());
        // The caller has to learn both things from one message: the full path of the target, and
        // the reason or the step that failed.
        EXPECT_NE(written.error.find(c.target.string()), std::string::npos) << written.error;
        EXPECT_NE(written.error.find(c.expected), std::string::npos) << written.error;
    }
    EXPECT_TRUE(fs::is_directory(folder.Path() / "busy.dat" / "inside"));
    EXPECT_EQ(Folder(folder.Path()).find(".tmp"), std::string::npos) << Folder(folder.Path());

    // A writer of its own that fails: its words reach the caller, the old file stays.
    const engine::FileWriteResult filled = engine::ReplaceFileWith(
        folder.Path() / "kept.dat",
        [](const fs::path& temp) {
            // The stream is a temporary object, closed at the end of the statement, so the bytes
            // are in the file before the callback returns.
            std::ofstream(temp) << "half";
            // The returned text is the callback's verdict: words mean failure and end up in the
            // error, an empty string means the file is complete and may replace the target.
            return std::string("the encoder ran out of pixels");
        },
        ".part");
    EXPECT_NE(filled.error.find("the encoder ran out of pixels"), std::string::npos) << filled.error;
    EXPECT_EQ(engine::ReadWholeFile(folder.Path() / "kept.dat").value, "old");
    // The temporary file is the target's name plus the given suffix, and it is removed even though
    // the callback had already written to it.
    EXPECT_FALSE(fs::exists(folder.Path() / "kept.dat.part"));

    const engine::FileWriteResult good = engine::ReplaceFileWith(
        folder.Path() / "kept.dat", [](const fs::path& temp) {
            std::ofstream(temp) << "new";
            return std::string();
        }, ".part");
    EXPECT_TRUE(good.Ok()) << good.error;
    EXPECT_EQ(engine::ReadWholeFile(folder.Path() / "kept.dat").value, "new");
}

TEST(AtomicFileTest, ReadingTellsAMissingFileFromOneThatCannotBeRead) {
    TempFolder folder;
    folder.Write("there", "bytes");
    fs::create_directories(folder.Path() / "folder");
    EXPECT_EQ(engine::ReadWholeFile(folder.Path() / "there").value, "bytes");
    // Absent and Failed are separate answers, so a caller can start afresh when there is no file
    // without mistaking an unreadable one for that.
    EXPECT_TRUE(engine::ReadWholeFile(folder.Path() / "absent").Absent());
    const auto dir = engine::ReadWholeFile(folder.Path() / "folder");
    EXPECT_TRUE(dir.Failed());
    EXPECT_NE(dir.error.find((folder.Path() / "folder").string()), std::string::npos) << dir.error;
    EXPECT_TRUE(engine::ReadWholeFile(folder.Path() / "there" / "below").Failed());  // a file in the way
}

// A child replaces one file with two alternating megabyte texts until it is killed; whenever
// it dies, the file holds one of them whole.
TEST(AtomicFileTest, AWriterKilledAtAnyMomentNeverLeavesHalfAFile) {
    TempFolder folder;
    const fs::path file = folder.Path() / "GameSave1.dat";
    const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
    // A whole file must exist before the first fork, as a child may be killed before it has
    // replaced anything.
    ASSERT_TRUE(engine::WriteFileAtomically(file, a).Ok());
    // The fixed seed repeats the pauses, though the point at which a child dies still varies with
    // the machine's timing.
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> pause(5, 60);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Never returns, so the child cannot run on into the rest of the test; only the signal
            // ends it.
            for (int i = 0;; ++i) engine::WriteFileAtomically(file, i % 2 ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirms that the kill ended the child. The wait before it also means no writer is
        // active while the file is read.
        ASSERT_TRUE(WIFSIGNALED(status));
        const auto back = engine::ReadWholeFile(file);
        ASSERT_TRUE(back.Found()) << "round " << round;
        // Either text will do, since the kill may fall before or after a rename. The folder is not
        // checked for leftovers, as SIGKILL gives the child no chance to clean up.
        EXPECT_TRUE(back.value == a || back.value == b) << "round " << round << ": " << back.value.size() << " bytes";
    }
}

}  // namespace
