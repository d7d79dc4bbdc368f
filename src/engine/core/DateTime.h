#pragma once
// A local date and time with its offset from UTC, to the tenth of a microsecond.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int ticks = 0;          // 100-nanosecond units within the second, 0..9'999'999
    int offsetMinutes = 0;  // local time minus UTC

    // The machine's local time now (the engine's wall clock, which tests may fix).
    static DateTime Now();
    // From seconds since the Unix epoch (UTC) shown in the machine's local time zone.
    static DateTime FromUnix(double unixSeconds);
    double ToUnix() const;
    DateTime AddSeconds(double seconds) const;

    // "2026-12-23T14:36:05.1234567+08:00"; the fraction only when not zero, trailing zeros
    // dropped.
    std::string ToIso8601() const;
    static std::optional<DateTime> ParseIso8601(std::string_view text);
    bool operator==(const DateTime&) const = default;
};

// Where "now" comes from: the system clock, unless a test fixes it.
class Engine;

class WallClock {
public:
    WallClock() = default;
    explicit WallClock(Engine&) {}
    double NowUnix() const;
    void Fix(double unixSeconds) { fixed_ = unixSeconds; }
    void Release() { fixed_.reset(); }

private:
    std::optional<double> fixed_;
};

}  // namespace engine
