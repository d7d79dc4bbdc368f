#include "engine/base/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/base/Quote.h"

namespace engine {

namespace {

std::string NotRegular(mode_t mode) {
    const char* what = S_ISLNK(mode)                   ? "a symbolic link"
                       : S_ISDIR(mode)                 ? "a folder"
                       : S_ISFIFO(mode)                ? "a FIFO"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                ? "a socket"
                                                       : "something else";
    return fmt::format("it is {}, not a regular file or a new name", what);
}

}  // namespace

std::string CheckOutputFile(const std::filesystem::path& path) {
    if (path.empty()) return "no file name given";
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? std::string() : NotRegular(st.st_mode);
    if (errno != ENOENT) return std::strerror(errno);
    // A new name: its folder must already be there (a link to a folder is a folder here).
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (::stat(folder.c_str(), &st) != 0) return fmt::format("its folder {} does not exist", Quoted(folder.string()));
    if (!S_ISDIR(st.st_mode)) return fmt::format("{} is not a folder", Quoted(folder.string()));
    return {};
}

int OpenOutputFile(const std::filesystem::path& path, std::string& error) {
    error = CheckOutputFile(path);
    if (!error.empty()) return -1;
    // O_NOFOLLOW and O_NONBLOCK keep a link or FIFO put there since the check from being used;
    // nothing is emptied before the descriptor is known to be a regular file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno == ELOOP ? NotRegular(S_IFLNK) : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = NotRegular(st.st_mode);
        ::close(fd);
        return -1;
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace engine
