#pragma once
// One running game per data folder. The first start holds an exclusive lock on "sudsy.lock" in
// the folder for its whole run; the system drops it when the process ends in any way (a crash,
// SIGKILL), so no stale lock is ever left behind. A second start on the same folder finds the
// lock held and stops before it touches anything of the player's.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "sudsy.lock";
    enum class State {
        Held,           // this run owns the folder
        HeldElsewhere,  // another running game has it
        Unavailable,    // no lock file could be made (the folder is not writable, ...): see Error()
    };

    // Creates the folder when needed and tries to take the lock; never waits.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State GetState() const { return state_; }
    const std::filesystem::path& File() const { return file_; }
    const std::string& Error() const { return error_; }

    // What a second start says: that the game is already running with this folder.
    static std::string AlreadyRunningMessage(const std::filesystem::path& folder);
    // Says it on the terminal (standard error) and, for a run with a window, in a message box.
    static void TellAlreadyRunning(const std::filesystem::path& folder, bool window);
    // The lock for a run: null when another game holds the folder (after telling so). A lock
    // that cannot be made at all is a warning, and the run goes on without it.
    static std::unique_ptr<DataFolderLock> ForRun(const std::filesystem::path& folder, bool window);

private:
    std::filesystem::path file_;
    State state_ = State::Unavailable;
    std::string error_;
    int fd_ = -1;
};

}  // namespace engine
