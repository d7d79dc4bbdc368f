// The data folder as the real game meets it: one running game per folder (a second start on
// it exits 1 with its message and changes nothing; a start after the first was killed runs
// normally), and a preference store that cannot be opened (one warning, counted in the summary).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "e2e/RunSudsy.h"

namespace {

namespace fs = std::filesystem;

// Every file below the folder with its bytes and modification time.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (!entry.is_regular_file()) {
            files[name] = "<folder>";
            continue;
        }
        const std::string bytes = e2e::Slurp(entry.path());
        files[name] = std::to_string(entry.last_write_time().time_since_epoch().count()) + " " +
                      std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

// Starts the game in the background on `folder`, for far longer than the test lasts. It gets
// no content to play, so nothing it does changes the folder after its start.
pid_t StartLongRun(const fs::path& folder, const fs::path& emptyContent) {
    fs::create_directories(emptyContent);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string dir = folder.string(), content = emptyContent.string();
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(127);
        ::execl(SUDSY_EXECUTABLE, SUDSY_EXECUTABLE, "--headless", "--frames", "1000000000000", "--data-dir", dir.c_str(),
                "--content", content.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

TEST(DataFolderTest, ASecondStartOnTheSameFolderExitsWithItsMessageAndChangesNothing) {
    e2e::TempDir work("second_start");
    const fs::path data = work.path / "data";
    const pid_t first = StartLongRun(data, work.path / "no content");
    ASSERT_GT(first, 0);
    // The folder lock is taken before the store is opened: once the store's table is on disk
    // (two pages, no journal left), the first game holds the folder and has stopped writing.
    const auto ready = [&data] {
        std::error_code ec;
        return fs::file_size(data / "prefs.sqlite3", ec) >= 8192 && !ec && !fs::exists(data / "prefs.sqlite3-journal");
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(ready());
    ASSERT_TRUE(fs::exists(data / "sudsy.lock"));

    const auto before = Snapshot(data);
    const e2e::RunResult second = e2e::RunSudsy({"--headless", "--frames", "5", "--data-dir", data.string()}, work.path);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("already running with this data folder (" + data.string() + ")"), std::string::npos)
        << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(Snapshot(data), before);

    ASSERT_EQ(::kill(first, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFSIGNALED(status));  // still running when killed

    const e2e::RunResult third = e2e::RunSudsy({"--headless", "--frames", "5", "--data-dir", data.string()}, work.path);
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_NE(third.out.find("\"frames\":5"), std::string::npos) << third.out;
    EXPECT_EQ(third.err.find("already running"), std::string::npos) << third.err;
    EXPECT_EQ(third.err.find("sudsy.lock"), std::string::npos) << third.err;  // no stale lock, nothing to warn of
}

// The summary's warning count, or -1.
int Warnings(const std::string& out) {
    const auto summary = nlohmann::json::parse(out, nullptr, false);
    return summary.is_object() && summary.contains("warnings") ? summary["warnings"].get<int>() : -1;
}

TEST(DataFolderTest, AStoreThatCannotBeOpenedIsOneWarningInTheSummary) {
    e2e::TempDir work("store_unusable");
    const e2e::RunResult usual = e2e::RunSudsy({"--headless", "--frames", "5", "--data-dir", (work.path / "usual").string()}, work.path);
    ASSERT_GE(Warnings(usual.out), 0) << usual.out;
    const fs::path data = work.path / "data";
    fs::create_directories(data / "prefs.sqlite3");  // a folder where the store's file belongs
    const e2e::RunResult run = e2e::RunSudsy({"--headless", "--frames", "5", "--data-dir", data.string()}, work.path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Warnings(run.out), Warnings(usual.out) + 1) << run.out;
    EXPECT_NE(run.err.find((data / "prefs.sqlite3").string() + ": cannot be opened"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(data / "prefs.sqlite3"));
}

}  // namespace
