/*
 * Takes a message from the free functions or a Log method, counts it by level and hands it to each
 * sink in turn. LogInfo and its siblings look up the current Log through an atomic pointer and
 * print straight to standard error when none is set. Write and ErrorByDesign differ only in the
 * counter they raise; both end in Emit, which adds the frame number and holds the mutex while the
 * sinks run.
 */
#include "engine/base/Log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/OutputFile.h"

namespace engine {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void TerminalSink::Write(LogLevel level, int64_t, std::string_view text) {
    // Levels compare in their declared order, Info < Warning < Error: with a minimum of Warning,
    // an Info line is dropped and an Error line passes.
    if (level < minimum_) return;
    fmt::print(stderr, "[{}] {}\n", LogLevelName(level), text);
}

FileSink::FileSink(const std::string& path) {
    const int fd = OpenOutputFile(path, error_);
    if (fd < 0) return;
    // On success the stream owns the descriptor, so the destructor's fclose closes both. Only a
    // failed fdopen leaves it to be closed here.
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        // Read before close, which may overwrite errno.
        error_ = std::strerror(errno);
        ::close(fd);
    }
}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel level, int64_t frame, std::string_view text) {
    if (!file_) return;
    fmt::print(file_, "{} {} {}\n", LogLevelName(level), frame, text);
    std::fflush(file_);
}

bool CaptureSink::Contains(std::string_view text) const {
    // Matches the whole text, not a part of it: "disk" does not find a line "disk full".
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
}

bool CaptureSink::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

int CaptureSink::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

void Log::ErrorByDesign(std::string_view text) {
    ++byDesign_;
    // Goes to Emit directly, since Write would also raise errors_.
    Emit(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) ++errors_;
    if (level == LogLevel::Warning) ++warnings_;
    Emit(level, text);
}

void Log::Emit(LogLevel level, std::string_view text) {
    // Without a frame source, lines carry frame 0.
    const int64_t frame = frame_ ? frame_->load(std::memory_order_relaxed) : 0;
    std::lock_guard lock(mutex_);
    for (auto& sink : sinks_) sink->Write(level, frame, text);
}

LogSink& Log::AddSink(std::unique_ptr<LogSink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
    // Refers to the sink itself, not its slot in the vector, so it stays valid as more sinks are
    // added, until RemoveSink.
    return *sinks_.back();
}

void Log::RemoveSink(LogSink* sink) {
    std::lock_guard lock(mutex_);
    // Erasing the owning pointer destroys the sink, so the caller's pointer dangles afterwards. A
    // pointer that is not in the list changes nothing.
    std::erase_if(sinks_, [&](const std::unique_ptr<LogSink>& s) { return s.get() == sink; });
}

namespace {
std::atomic<Log*> g_current{nullptr};
}  // namespace

void Log::SetCurrent(Log* log) { g_current.store(log); }
Log* Log::Current() { return g_current.load(); }

static void WriteCurrent(LogLevel level, std::string_view text) {
    if (Log* log = Log::Current()) {
        log->Write(level, text);
    } else {
        fmt::print(stderr, "[{}] {}\n", LogLevelName(level), text);
    }
}

void LogInfo(std::string_view text) { WriteCurrent(LogLevel::Info, text); }
void LogWarning(std::string_view text) { WriteCurrent(LogLevel::Warning, text); }
void LogError(std::string_view text) { WriteCurrent(LogLevel::Error, text); }

void LogErrorByDesign(std::string_view text) {
    if (Log* log = Log::Current()) {
        log->ErrorByDesign(text);
    } else {
        fmt::print(stderr, "[{}] {}\n", LogLevelName(LogLevel::Error), text);
    }
}

}  // namespace engine
