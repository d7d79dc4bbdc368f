#pragma once
// The analytics service: a user id and named custom events. A phone sends them to its analytics
// back end; the desktop appends each as one JSON line to "analytics.jsonl" in the data folder
// ({"time": local time with its offset, "userId": ..., "event": ...}), written whole and flushed
// at once, so a crash loses at most the line being written. Before the file would grow past
// kRotateBytes it becomes "analytics.1.jsonl" (replacing an older one) and a new file begins.
//
// Reach it with AnalyticsServiceOf(engine); tests install their own with
// engine.SetService<AnalyticsService>(...).
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class Engine;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void SetUserId(std::string userId) = 0;
    // A custom event by name, without parameters.
    virtual void LogEvent(const std::string& name) = 0;
};

class DesktopAnalytics final : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kRotatedName = "analytics.1.jsonl";
    static constexpr uint64_t kRotateBytes = 4u << 20;

    DesktopAnalytics(Engine& engine, std::filesystem::path folder) : engine_(engine), folder_(std::move(folder)) {}
    void SetUserId(std::string userId) override { userId_ = std::move(userId); }
    void LogEvent(const std::string& name) override;
    const std::string& UserId() const { return userId_; }
    // Tests make rotation happen sooner.
    void SetRotateBytes(uint64_t bytes) { rotateBytes_ = bytes; }

private:
    Engine& engine_;
    std::filesystem::path folder_;
    std::string userId_;
    uint64_t rotateBytes_ = kRotateBytes;
    bool failedOnce_ = false;
};

// The installed service, or the desktop one writing into the device's data folder.
AnalyticsService& AnalyticsServiceOf(Engine& engine);

}  // namespace engine
