/*
 * Converts between seconds since the Unix epoch, calendar fields with a UTC offset, and ISO 8601
 * text. FromUnix looks up the machine's offset at that instant, shifts the seconds by it and
 * splits them into fields. ToUnix reverses this with the stored offset alone, so a time parsed
 * with another zone's offset still gives the right instant. AddSeconds passes through both, so its
 * result carries the machine's offset and not the original one.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/Engine.h"

namespace engine {

namespace {

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years here start in March, which puts the leap day last; January and February count to the
    // year before. 1970-01-01 becomes year 1969, day 306: era 4, yoe 369, doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, on the same March-based years. Division truncates toward zero, so a
// negative z is lowered by 146096 first to land in the era below.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Takes the offset in force at the given instant, not at the present one, so daylight saving
// follows the date.
int LocalOffsetMinutes(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

double WallClock::NowUnix() const {
    if (fixed_) return *fixed_;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

DateTime DateTime::Now() {
    Engine* engine = Engine::TryCurrent();
    // Without an engine there is no clock that a test could have fixed, so a fresh WallClock reads
    // the system time.
    const double now = engine ? engine->Service<WallClock>().NowUnix() : WallClock().NowUnix();
    return FromUnix(now);
}

DateTime DateTime::FromUnix(double unixSeconds) {
    // Floor keeps the fraction from going negative before 1970: -0.25 is second -1 plus 7'500'000
    // ticks.
    const double whole = std::floor(unixSeconds);
    int64_t secs = static_cast<int64_t>(whole);
    int ticks = static_cast<int>(std::llround((unixSeconds - whole) * 1e7));
    // Rounding can reach a whole second, as 0.99999999 does; the carry keeps ticks in range.
    if (ticks >= 10'000'000) {
        ticks -= 10'000'000;
        ++secs;
    }
    DateTime dt;
    dt.offsetMinutes = LocalOffsetMinutes(secs);
    const int64_t local = secs + int64_t(dt.offsetMinutes) * 60;
    int64_t days = local / 86400;
    int64_t rest = local % 86400;
    // Local second -1 divides into day 0 and rest -1, corrected to day -1 and 86399: 1969-12-31
    // 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CivilFromDays(days, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(rest / 3600);
    dt.minute = static_cast<int>(rest % 3600 / 60);
    dt.second = static_cast<int>(rest % 60);
    dt.ticks = ticks;
    return dt;
}

double DateTime::ToUnix() const {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const int64_t local = days * 86400 + hour * 3600 + minute * 60 + second;
    return static_cast<double>(local - int64_t(offsetMinutes) * 60) + ticks / 1e7;
}

DateTime DateTime::AddSeconds(double seconds) const { return FromUnix(ToUnix() + seconds); }

std::string DateTime::ToIso8601() const {
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
    if (ticks != 0) {
        // Padding to seven digits keeps the place value: 50 ticks are "0000050" and end as
        // ".000005".
        std::string fraction = fmt::format("{:07}", ticks);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        text += "." + fraction;
    }
    // The sign is written once, so the magnitude is split: -210 gives "-03:30".
    const int off = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    text += fmt::format("{}{:02}:{:02}", offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    return text;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view s) {
    auto digits = [&](size_t pos, size_t n, int& out) {
        if (pos + n > s.size()) return false;
        out = 0;
        for (size_t i = pos; i < pos + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    DateTime dt;
    // The length test comes before the first direct index, and the order of these conditions
    // matters for that reason.
    if (!digits(0, 4, dt.year) || s.size() < 19 || s[4] != '-' || !digits(5, 2, dt.month) || s[7] != '-' ||
        !digits(8, 2, dt.day) || s[10] != 'T' || !digits(11, 2, dt.hour) || s[13] != ':' ||
        !digits(14, 2, dt.minute) || s[16] != ':' || !digits(17, 2, dt.second))
        return std::nullopt;
    size_t pos = 19;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int n = 0;
        int ticks = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            // Digits after the seventh are read but dropped, not rounded. Shorter fractions are
            // scaled up below: ".5" becomes 5'000'000 ticks.
            if (n < 7) ticks = ticks * 10 + (s[pos] - '0');
            ++n;
            ++pos;
        }
        if (n == 0) return std::nullopt;
        for (int i = n; i < 7; ++i) ticks *= 10;
        dt.ticks = ticks;
    }
    if (pos < s.size() && s[pos] == 'Z' && pos + 1 == s.size()) {
        dt.offsetMinutes = 0;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        int h = 0, m = 0;
        if (!digits(pos + 1, 2, h) || pos + 3 >= s.size() || s[pos + 3] != ':' || !digits(pos + 4, 2, m) ||
            pos + 6 != s.size())
            return std::nullopt;
        dt.offsetMinutes = (s[pos] == '-' ? -1 : 1) * (h * 60 + m);
    } else if (pos != s.size()) {
        // Text that ends without a zone gets here with pos at the end, is accepted and keeps
        // offset 0, as with 'Z'.
        return std::nullopt;
    }
    if (dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > 31 || dt.hour > 23 || dt.minute > 59 ||
        dt.second > 60)
        return std::nullopt;
    return dt;
}

}  // namespace engine
