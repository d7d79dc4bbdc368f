/*
 * Replaces files by way of a temporary sibling, and reads whole files. Both writers end in Commit
 * and differ in who fills the temporary file: WriteFileAtomically writes the bytes itself,
 * ReplaceFileWith lets a callback do it and then reopens the result to flush it. The order is
 * fixed: fill, flush, rename, flush the folder. Renaming before the first flush could leave the
 * target with incomplete contents after a power cut.
 */
#include "engine/device/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Reason(int err) { return std::generic_category().message(err); }

FileWriteResult Because(const fs::path& target, std::string reason) {
    // Braced initialisers are evaluated left to right, so the message is formatted from reason
    // before reason is moved away.
    return {fmt::format("Cannot write {}: {}", target.string(), reason), std::move(reason)};
}

FileWriteResult Failure(const fs::path& target, std::string_view step, const fs::path& what, int err) {
    return Because(target, fmt::format("{} {} failed: {}", step, what.string(), Reason(err)));
}

fs::path TempFor(const fs::path& target, std::string_view suffix) {
    // "save.json" with ".tmp" becomes "save.json.tmp" beside it, which keeps the later rename
    // within one folder.
    fs::path temp = target;
    temp += std::string(suffix);
    return temp;
}

fs::path FolderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

bool WriteAll(int fd, std::string_view bytes) {
    // write may take only part: of 10 bytes it may accept 4, and the next call offers the 6 from
    // offset 4.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied for the caller to report.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

int SyncAndClose(int fd) {
    int err = 0;
    // The first error wins, and the descriptor is closed either way. EINTR from close is not
    // counted, as the bytes were already flushed.
    if (::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    return err;
}

// The bytes in `temp` are on the disk: put them in place and make the rename durable too.
FileWriteResult Commit(const fs::path& target, const fs::path& temp) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // Saved at once, since unlink may change errno.
        const int err = errno;
        ::unlink(temp.c_str());
        return Failure(target, "renaming", temp, err);
    }
    const fs::path folder = FolderOf(target);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return Failure(target, "opening the folder", folder, errno);
    const int err = SyncAndClose(dir);
    // Some file systems cannot flush a folder at all; the rename is as safe as they allow.
    if (err != 0 && err != EINVAL && err != EROFS) return Failure(target, "flushing the folder", folder, err);
    return {};
}

}  // namespace

FileWriteResult WriteFileAtomically(const fs::path& target, std::string_view bytes, std::string_view tempSuffix) {
    const fs::path temp = TempFor(target, tempSuffix);
    // One left by a crash goes first; the new one is made afresh, so a link or FIFO put at the
    // temporary name is neither written through nor waited on.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Failure(target, "creating", temp, errno);
    int err = WriteAll(fd, bytes) ? 0 : errno;
    if (err != 0) ::close(fd);
    else err = SyncAndClose(fd);
    if (err != 0) {
        ::unlink(temp.c_str());
        return Failure(target, "writing", temp, err);
    }
    return Commit(target, temp);
}

FileWriteResult ReplaceFileWith(const fs::path& target, const TempFileFiller& fill, std::string_view tempSuffix) {
    const fs::path temp = TempFor(target, tempSuffix);
    if (std::string why = fill(temp); !why.empty()) {
        ::unlink(temp.c_str());
        return Because(target, why);
    }
    // fsync acts on the file, not just on what this descriptor wrote, so a read-only one can flush
    // what fill wrote.
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Failure(target, "opening", temp, err);
    }
    if (const int err = SyncAndClose(fd); err != 0) {
        ::unlink(temp.c_str());
        return Failure(target, "flushing", temp, err);
    }
    return Commit(target, temp);
}

ReadResult<std::string> ReadWholeFile(const fs::path& file) {
    using R = ReadResult<std::string>;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as missing; a refusal such as EACCES is a failure, so callers do not
        // mistake an unreadable file for none.
        if (errno == ENOENT) return R::Missing();
        return R::Fail(fmt::format("Cannot read {}: {}", file.string(), Reason(errno)));
    }
    struct stat info {};
    // Opening a folder read-only succeeds, so it is told apart here, ahead of the read that would
    // fail.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return R::Fail(fmt::format("Cannot read {}: it is a folder", file.string()));
    }
    std::string bytes;
    char block[16384];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return R::Fail(fmt::format("Cannot read {}: {}", file.string(), Reason(err)));
        }
        if (n == 0) break;
        bytes.append(block, static_cast<size_t>(n));
    }
    ::close(fd);
    return R::Hit(std::move(bytes));
}

}  // namespace engine
