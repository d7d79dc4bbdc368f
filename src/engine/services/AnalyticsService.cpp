#include "engine/services/AnalyticsService.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

// One write of the whole line: the file never holds half of one.
bool AppendLine(const std::filesystem::path& file, const std::string& line, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return true;
}

}  // namespace

void DesktopAnalytics::LogEvent(const std::string& name) {
    nlohmann::ordered_json j;
    j["time"] = DateTime::Now().ToIso8601();
    j["userId"] = userId_;
    j["event"] = name;
    // Invalid UTF-8 in a name is replaced, never a reason to lose the event.
    const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = folder_ / kFileName;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size + line.size() > rotateBytes_) std::filesystem::rename(file, folder_ / kRotatedName, ec);
    std::string error;
    if (AppendLine(file, line, error)) return;
    // Said once: a read-only data folder would otherwise fill the log with the same line.
    if (failedOnce_) return;
    failedOnce_ = true;
    engine_.log().Warning(fmt::format("Analytics: cannot write '{}': {}; events are dropped", file.string(), error));
}

AnalyticsService& AnalyticsServiceOf(Engine& engine) {
    if (AnalyticsService* installed = engine.TryService<AnalyticsService>()) return *installed;
    engine.SetService<AnalyticsService>(
        std::make_unique<DesktopAnalytics>(engine, engine.Service<Device>().DataFolder()));
    return *engine.TryService<AnalyticsService>();
}

}  // namespace engine
