/*
 * Implements the shared helpers as stateless functions; what state they touch belongs to the
 * current engine, whose scheduler and random generators must exist before Delay or a draw is
 * called. Large numbers are turned into decimal text once, and the length of that text then picks
 * both the position of the point and the suffix. Bad colour text and missing images are logged and
 * answered with a fallback or no change, not an exception.
 */
#include "game/util/Common.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/core/Rational.h"

namespace sudsy {

namespace {

// `value` with a leading "0" when `pad`. Formatted rather than `"0" + std::to_string(value)`: that
// inserts at the front of the string, which GCC 12 reports as a false -Wrestrict in Release builds.
std::string ZeroPadded(bool pad, int value) { return fmt::format("{}{}", pad ? "0" : "", value); }

}  // namespace

engine::Disposable Common::Delay(float second, std::function<void()> action) {
    // The wrapper tolerates an empty action, which would throw std::bad_function_call if invoked
    // when the time is up.
    return engine::Engine::Current().scheduler().After(engine::Clock::Game, second, [action = std::move(action)] {
        if (action) action();
    });
}

float Common::GetRandom(float min, float max) {
    // Held as a double so that scaling and rounding lose no float precision; 1.234 becomes 123.4,
    // then 123, then 1.23.
    const double value = engine::Engine::Current().random().Range(min, max);
    // Round to two decimals with midpoints away from zero: scale, round, scale back.
    return static_cast<float>(std::round(value * 100.0) / 100.0);
}

int Common::GetRandom(int min, int max) { return engine::Engine::Current().random().Range(min, max); }

int Common::GetSystemRandom(int min, int max) {
    // A fresh generator seeded from the hash of a new random identifier. The identifier comes
    // from the engine's second generator, so runs stay reproducible from their seed.
    engine::Random& entropy = engine::Engine::Current().entropy();
    const uint64_t hi = entropy.NextU64(), lo = entropy.NextU64();
    const uint64_t folded = hi ^ lo;
    // Folds the 128 random bits to 32 by exclusive or, first the two halves, then the upper and
    // lower words.
    const int32_t hash = static_cast<int32_t>(folded ^ (folded >> 32));
    // Going through uint32_t prevents sign extension: a hash of -1 seeds with 4294967295, not with
    // all 64 bits set.
    engine::Random fresh(static_cast<uint64_t>(static_cast<uint32_t>(hash)));
    return fresh.Range(min, max);
}

int Common::CheckValid_Int(int num, int min, int max) {
    if (num < min) num = min;
    if (num > max) num = max;
    return num;
}

float Common::CheckValid_Float(float num, float min, float max) {
    if (num < min) num = min;
    if (num > max) num = max;
    return num;
}

float Common::Distance(engine::Vec3 pos1, engine::Vec3 pos2) {
    const float dx = pos1.x - pos2.x, dy = pos1.y - pos2.y;
    return std::sqrt(dx * dx + dy * dy);
}

engine::Color Common::HexToColor(const std::string& hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Reads two digits without a bounds check, so callers must know that i + 1 is inside the text.
    // "80" gives 8 * 16 + 0 = 128, and -1 marks a bad digit.
    auto byteAt = [&](size_t i) -> int {
        const int h = nibble(hex[i]), l = nibble(hex[i + 1]);
        return h < 0 || l < 0 ? -1 : h * 16 + l;
    };
    // Must come before the byteAt calls, which would index past the end of a shorter text.
    if (hex.size() < 6) {
        engine::LogError(fmt::format("HexToColor: '{}' is not a colour (RRGGBB or RRGGBBAA)", hex));
        return engine::Color::White();
    }
    const int r = byteAt(0), g = byteAt(2), b = byteAt(4);
    // Alpha is read at a length of exactly eight; other lengths from six up are opaque and their
    // extra characters are ignored. A leading '#' is not skipped: it fails as a digit and gives
    // white.
    const int a = hex.size() == 8 ? byteAt(6) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) {
        engine::LogError(fmt::format("HexToColor: '{}' is not a colour (RRGGBB or RRGGBBAA)", hex));
        return engine::Color::White();
    }
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::string Common::ColorToHex(engine::Color color) {
    // Clamping first keeps each channel within two hex digits; 0.5 becomes 127.5 and is written as
    // 80.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
}

std::string Common::BigNumberString(const mpq_class& number) {
    const std::string s = engine::DecimalText(number);
    // Both helpers need the same full text, since its length is the magnitude: "12345" gives
    // "12.34" and "K".
    return BigNumberFix(s) + BigNumberDigit(s);
}

std::string Common::BigNumberFix(const std::string& s) {
    if (s == "0.0") return "0";
    // Up to four characters are shown whole, which is why BigNumberDigit gives no "K" at length 4.
    if (s.size() < 5) return s;
    // The remainder is the number of digits before the point, with 0 standing for three. Four
    // digits are kept and the rest cut, not rounded: "1234567" gives "1.234" and "123456" gives
    // "123.4".
    switch (s.size() % 3) {
        case 1: return fmt::format("{0}.{1}{2}{3}", s[0], s[1], s[2], s[3]);
        case 2: return fmt::format("{0}{1}.{2}{3}", s[0], s[1], s[2], s[3]);
        default: return fmt::format("{0}{1}{2}.{3}", s[0], s[1], s[2], s[3]);
    }
}

std::string Common::BigNumberDigit(const std::string& s) {
    const int length = static_cast<int>(s.size());
    // Counts the complete groups of three digits after the leading one to three; length 7 gives 2,
    // hence "M".
    const int g = (length - 1) / 3;
    switch (g) {
        case 0: return "";
        case 1: return length == 4 ? "" : "K";
        case 2: return "M";
        case 3: return "B";
        case 4: return "T";
        case 5: return "Q";
        default: break;
    }
    // Band k holds (k + 3) * 26 values and gives suffixes of k + 2 letters: aa..zz, Aa..Zz,
    // AA..ZZ, then aaa..zzz, Aaa..Zzz, AAa..ZZz, AAA..ZZZ, and so on.
    const int c = g - 6;
    int k = 0, start = 0;
    // Walks to the band that contains c; start is the number of suffixes used up by the shorter
    // bands, 78 for the first.
    while (c >= start + (k + 3) * 26) {
        start += (k + 3) * 26;
        ++k;
    }
    // Works without subtracting start because each band's size is a multiple of 26. For c = 30,
    // letter is 4 and upper is 1, giving "Ee"; c = 78 opens the next band with "aaa".
    const int letter = c % 26;
    const int upper = (c - start) / 26;
    std::string suffix;
    for (int i = 0; i < k + 2; ++i)
        suffix += static_cast<char>((i < upper ? Capital_A : Lower_A) + letter);
    return suffix;
}

float Common::BigFloatToFloatPercent(const mpq_class& number) {
    if (number == 0) return 0;
    if (number >= 1) return 1;
    std::string text = engine::DecimalText(number);
    // Keeps the first four characters, so a text of "0.567" yields 0.56, cut and not rounded.
    if (text.size() > 3) text = text.substr(0, 4);
    return std::stof(text);
}

std::string Common::TimeString(int totalSecond) {
    const int h = totalSecond / 3600;
    const int rest = totalSecond % 3600;
    const int m = rest / 60;
    const int s = rest % 60;
    // Under 600 seconds means fewer than ten minutes. The hour is left unpadded: 3725 gives
    // "1:02:05" and 65 gives "01:05".
    const std::string minutes = ZeroPadded(rest < 600, m);
    const std::string seconds = ZeroPadded(s <= 9, s);
    if (h > 0) return fmt::format("{0}:{1}:{2}", h, minutes, seconds);
    return fmt::format("{0}:{1}", minutes, seconds);
}

std::string Common::TimeStringHMS(int totalSecond) {
    const int h = totalSecond / 3600;
    const int m = totalSecond % 3600 / 60;
    const int s = totalSecond % 60;
    // Up to 35999 seconds is under ten hours. Just the two largest units are shown, so 3725 gives
    // "01h:02m" without its 5 seconds, 65 gives "01m:05s" and 5 gives "05s".
    const std::string hours = ZeroPadded(totalSecond <= 35999, h);
    const std::string minutes = ZeroPadded(m <= 9, m);
    const std::string seconds = ZeroPadded(s <= 9, s);
    if (h > 0) return fmt::format("{0}h:{1}m", hours, minutes);
    if (m > 0) return fmt::format("{0}m:{1}s", minutes, seconds);
    return fmt::format("{0}s", seconds);
}

engine::Vec3 Common::CalculateCubicBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2) {
    const float u = 1 - t;
    const float uu = u * u, tt = t * t;
    return p0 * uu + p1 * (2 * u * t) + p2 * tt;
}

std::vector<engine::Vec3> Common::GetBeizerList(engine::Vec3 startPoint, engine::Vec3 controlPoint,
                                                engine::Vec3 endPoint, int segmentNum) {
    std::vector<engine::Vec3> points;
    if (segmentNum <= 0) return points;
    points.reserve(static_cast<size_t>(segmentNum));
    for (int i = 1; i <= segmentNum; ++i) {
        // The casts avoid integer division, which would give 0 for every point but the last. Four
        // segments give 0.25, 0.5, 0.75 and 1, so the list finishes on endPoint.
        const float t = static_cast<float>(i) / static_cast<float>(segmentNum);
        points.push_back(CalculateCubicBezierPoint(t, startPoint, controlPoint, endPoint));
    }
    return points;
}

ColliderPoint Common::MathColliderPoint(engine::Vec3 c, engine::Vec2 e) {
    // Y grows upwards here: centre (2, 3) with extents (1, 0.5) gives corners (1, 3.5) and (3,
    // 2.5).
    return ColliderPoint({c.x - e.x, c.y + e.y, c.z}, {c.x + e.x, c.y - e.y, c.z});
}

void Common::ImageChageSizeWithSpriteSize(float size, engine::Image* image) {
    if (!image || !image->GetSprite()) {
        engine::LogWarning(image ? fmt::format("ImageChageSizeWithSpriteSize: the image on '{}' has no sprite", image->GetNode().Name())
                                 : std::string("ImageChageSizeWithSpriteSize: no image"));
        return;
    }
    const engine::Vec2 sprite = image->GetSprite()->ReferenceSize();
    image->GetNode().AddRect().sizeDelta = {sprite.x * size, sprite.y * size};
}

}  // namespace sudsy
