// Files named for the game to write: a regular file or a new name, never what a link, FIFO or
// device stands for, and no folder made on the way.
#include "support/TempFolder.h"
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/OutputFile.h"
#include "engine/base/Quote.h"

namespace {

namespace fs = std::filesystem;
using engine::CheckOutputFile;
using engine::OpenOutputFile;

// Each test gets a folder holding victim.txt with known text, so a refused open that still touched
// the file shows up as changed contents.
class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::ProcessTempFolder("output_file");
        fs::create_directories(dir_);
        std::ofstream(dir_ / "victim.txt") << "keep me";
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Reads the whole file as it is on disk now; a file that cannot be opened gives an empty
    // string, which also fails the comparisons.
    std::string Victim() const {
        std::ifstream in(dir_ / "victim.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

TEST_F(OutputFile, ARegularFileIsEmptiedAndANewNameMade) {
    std::string error;
    int fd = OpenOutputFile(dir_ / "victim.txt", error);
    ASSERT_GE(fd, 0) << error;
    // Three bytes over the seven of "keep me" would leave "newp me" if opening had not emptied the
    // file.
    EXPECT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    EXPECT_EQ(Victim(), "new");
    fd = OpenOutputFile(dir_ / "fresh.txt", error);
    ASSERT_GE(fd, 0) << error;
    ::close(fd);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "fresh.txt"));
}

TEST_F(OutputFile, AnythingButARegularFileOrANewNameIsRefusedAndLeftAsItWas) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    // Following the first link would empty victim.txt, and following the dangling one would create
    // not-there; the checks after the loop look for both.
    fs::create_symlink(dir_ / "victim.txt", dir_ / "link");
    fs::create_symlink(dir_ / "not-there", dir_ / "dangling");
    fs::create_directory(dir_ / "folder");
    struct Case {
        fs::path path;
        const char* reason;
    };
    // Each reason is the start of the message, so the folder case can stop before the path, which
    // differs from run to run.
    const Case cases[] = {
        {dir_ / "fifo", "it is a FIFO, not a regular file or a new name"},
        {dir_ / "link", "it is a symbolic link, not a regular file or a new name"},
        {dir_ / "dangling", "it is a symbolic link, not a regular file or a new name"},
        {dir_ / "folder", "it is a folder, not a regular file or a new name"},
        {"/dev/null", "it is a device, not a regular file or a new name"},
        {dir_ / "missing" / "x.png", "its folder '"},
        {dir_ / "victim.txt" / "x.png", "Not a directory"},
    };
    for (const Case& c : cases) {
        // rfind with position 0 tries a match at the very start alone, so 0 means the message
        // begins with the reason.
        EXPECT_EQ(CheckOutputFile(c.path).rfind(c.reason, 0), 0u) << c.path << ": " << CheckOutputFile(c.path);
        std::string error;
        EXPECT_EQ(OpenOutputFile(c.path, error), -1) << c.path;  // and does not wait on the FIFO
        // The check and the open must give the same text, so a caller may ask first and report the
        // same reason.
        EXPECT_EQ(error, CheckOutputFile(c.path)) << c.path;
    }
    EXPECT_EQ(Victim(), "keep me");
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
    EXPECT_FALSE(fs::exists(dir_ / "not-there"));
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(Quoted, LongTextIsCutToAShortPrefixOnACharacterBoundary) {
    EXPECT_EQ(engine::Quoted("short"), "'short'");
    // Exactly 60 bytes is the longest text kept whole; anything longer is cut and gets the
    // ellipsis inside the closing quote.
    EXPECT_EQ(engine::Quoted(std::string(60, 'a')), "'" + std::string(60, 'a') + "'");
    EXPECT_EQ(engine::Quoted(std::string(5000, 'a')), "'" + std::string(60, 'a') + "…'");
    // "é" is two bytes: 59 'a' then "é" would be cut in the middle, so it goes whole.
    EXPECT_EQ(engine::Quoted(std::string(59, 'a') + "ééé"), "'" + std::string(59, 'a') + "…'");
}

}  // namespace
