/*
 * Takes an flock on a file in the data folder and holds it for as long as the object lives. The
 * constructor records the outcome as a state, and ForRun turns that into a decision: null means
 * stop, an object means go on. The caller must keep that object for the run, since destroying it
 * closes the descriptor and with it drops the lock.
 */
#include "engine/device/DataFolderLock.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

DataFolderLock::DataFolderLock(const fs::path& folder) : file_(folder / kFileName) {
    std::error_code ec;
    // The error is not looked at, because a folder that could not be made shows up as a failed
    // open below.
    fs::create_directories(folder, ec);
    // Close-on-exec: a program the game starts (a browser for the store page) must not keep
    // the folder locked after the game ends.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = fmt::format("Cannot make the lock file {}: {}", file_.string(), std::generic_category().message(errno));
        return;
    }
    int rc;
    do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    const int err = errno;
    ::close(fd_);
    // Stops the destructor from closing a number the system may have given to another file.
    fd_ = -1;
    if (err == EWOULDBLOCK) {
        state_ = State::HeldElsewhere;
        return;
    }
    // state_ still has its initial Unavailable here, as it does after a failed open.
    error_ = fmt::format("Cannot lock {}: {}", file_.string(), std::generic_category().message(err));
}

DataFolderLock::~DataFolderLock() {
    // Closing drops the lock; the file stays, so two starts never race over making it.
    if (fd_ >= 0) ::close(fd_);
}

std::string DataFolderLock::AlreadyRunningMessage(const fs::path& folder) {
    return fmt::format("Sudsy is already running with this data folder ({}). Close it first, or start this one "
                       "with another --data-dir.", folder.string());
}

void DataFolderLock::TellAlreadyRunning(const fs::path& folder, bool window) {
    const std::string message = AlreadyRunningMessage(folder);
    std::fprintf(stderr, "sudsy: %s\n", message.c_str());
    std::fflush(stderr);
    // Comes last because the box blocks until it is dismissed; the terminal already has the text
    // by then.
    if (window) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Sudsy", message.c_str(), nullptr);
}

std::unique_ptr<DataFolderLock> DataFolderLock::ForRun(const fs::path& folder, bool window) {
    auto lock = std::make_unique<DataFolderLock>(folder);
    switch (lock->GetState()) {
        case State::Held: break;
        case State::HeldElsewhere: TellAlreadyRunning(folder, window); return nullptr;
        case State::Unavailable: LogWarning(lock->Error() + "; a second copy of the game would not be stopped"); break;
    }
    return lock;
}

}  // namespace engine
