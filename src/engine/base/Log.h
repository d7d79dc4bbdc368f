#pragma once
// The engine's log: three levels, any number of sinks. Game code writes through LogInfo/LogWarning/
// LogError, which reach the log of the running Engine (or the terminal when none runs). The log
// sits below everything else, so every layer may write to it.
//
// Any thread may write: decoders on the asset workers report what they find as they find it.
// Lines go to the sinks one at a time, in the order they were written.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };
std::string_view LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, int64_t frame, std::string_view text) = 0;
};

// Writes "[level] text" to standard error; information lines only when verbose.
class TerminalSink final : public LogSink {
public:
    explicit TerminalSink(LogLevel minimum) : minimum_(minimum) {}
    void Write(LogLevel level, int64_t frame, std::string_view text) override;

private:
    LogLevel minimum_;
};

// Writes "level frame text" lines to a file, flushed per line so a crash loses nothing. The
// file is opened as OpenOutputFile does: a regular file or a new name, never through a link.
class FileSink final : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Error() const { return error_; }  // why the file is not open
    void Write(LogLevel level, int64_t frame, std::string_view text) override;

private:
    std::FILE* file_ = nullptr;
    std::string error_;
};

struct LogLine {
    LogLevel level;
    int64_t frame;
    std::string text;
};

// Keeps every line in memory, for tests.
class CaptureSink final : public LogSink {
public:
    void Write(LogLevel level, int64_t frame, std::string_view text) override {
        lines.push_back({level, frame, std::string(text)});
    }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    std::vector<LogLine> lines;
};

class Log {
public:
    void Write(LogLevel level, std::string_view text);
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    // An error-level line the game writes by design, not because something failed (the ads
    // name their ad unit ids so): every sink gets it at error level, but ErrorCount leaves it
    // out, so a run's count of errors counts faults only.
    void ErrorByDesign(std::string_view text);

    LogSink& AddSink(std::unique_ptr<LogSink> sink);
    void RemoveSink(LogSink* sink);
    void SetFrameSource(const std::atomic<int64_t>* frame) { frame_ = frame; }
    int ErrorCount() const { return errors_.load(); }
    int WarningCount() const { return warnings_.load(); }
    int ByDesignErrorCount() const { return byDesign_.load(); }

    // The log LogInfo/LogWarning/LogError reach: the running engine's, set while it lives.
    static void SetCurrent(Log* log);
    static Log* Current();

private:
    void Emit(LogLevel level, std::string_view text);

    // Recursive: a sink that fails may say so through the log it is part of.
    std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<LogSink>> sinks_;
    const std::atomic<int64_t>* frame_ = nullptr;
    std::atomic<int> errors_{0};
    std::atomic<int> warnings_{0};
    std::atomic<int> byDesign_{0};
};

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void LogErrorByDesign(std::string_view text);

}  // namespace engine
