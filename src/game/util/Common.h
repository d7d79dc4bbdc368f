#pragma once
// Small helpers shared by the whole game: the one-shot delay, random draws, weighted choice,
// clamping, colours from hex text, compact large-number text, clock text and curves.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmpxx.h>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/OrderedMap.h"
#include "engine/math/Vec.h"
#include "engine/task/Disposable.h"
#include "game/play/AnimeClipName.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Image;
}  // namespace engine

namespace sudsy {

// Upper-left and lower-right corners of a box.
struct ColliderPoint {
    engine::Vec3 LeftUp;
    engine::Vec3 RightDown;
    ColliderPoint(engine::Vec3 leftUp, engine::Vec3 rightDown) : LeftUp(leftUp), RightDown(rightDown) {}
};

class Common {
public:
    static constexpr float SUPERHITOVERTIME = 0.4f;
    static constexpr float SUPERHITWITHEYEOVERTIME = 1.2f;
    static constexpr int32_t Lower_A = 97;
    static constexpr int32_t Capital_A = 65;
    static constexpr int32_t SECONDS_PER_MINUTE = 60;
    static constexpr int32_t MINUTES_PER_HOUR = 60;

    // ---- timing and clock ----
    // Runs `action` once after `second` seconds of game time (which stands still at time
    // scale 0). Disposing the handle first cancels it.
    static engine::Disposable Delay(float second, std::function<void()> action);
    static engine::DateTime Now() { return engine::DateTime::Now(); }

    // ---- random numbers ----
    // Uniform in [min, max] from the engine's generator, rounded to two decimals (halves away
    // from zero).
    static float GetRandom(float min, float max);
    // The engine's integer range: min included, max excluded.
    static int GetRandom(int min, int max);
    // A freshly seeded generator's next integer in [min, max).
    static int GetSystemRandom(int min, int max);
    // A key drawn with probability weight / total; keys are walked in insertion order. An
    // empty map or a total weight of 0 or less gives the default key.
    template <class K>
    static K GetSystemRandomElement(const engine::OrderedMap<K, int32_t>& probabilitys);
    template <class T>
    static std::vector<T>& RandomSort(std::vector<T>& list);
    template <class T>
    static std::vector<T>& SwapList(std::vector<T>& list, int index1, int index2) {
        std::swap(list[index1], list[index2]);
        return list;
    }
    template <class T, size_t N>
    static std::array<T, N>& SwapArray(std::array<T, N>& array, int index1, int index2) {
        std::swap(array[index1], array[index2]);
        return array;
    }
    template <class T>
    static void SwapData(T& a, T& b) {
        std::swap(a, b);
    }

    // ---- ranges and numbers ----
    // Raises to min, then lowers to max (max wins when min > max).
    static int CheckValid_Int(int num, int min, int max);
    static float CheckValid_Float(float num, float min, float max);
    static bool InRangeEqual(float num, float min, float max) { return min <= num && num <= max; }
    static bool InRangeNoEqual(float num, float min, float max) { return min < num && num < max; }
    // Distance in the plane; z is ignored.
    static float Distance(engine::Vec3 pos1, engine::Vec3 pos2);
    static bool IsFlagTrue(int flags, int value) { return (value & ~flags) == 0; }

    // ---- colours ----
    // "RRGGBB" or "RRGGBBAA"; an unreadable text logs an error and gives opaque white.
    static engine::Color HexToColor(const std::string& hex);
    static engine::Color SetColorAlpha(engine::Color color, float a) { return {color.r, color.g, color.b, a}; }
    // "RRGGBBAA", each channel rounded to the nearest byte.
    static std::string ColorToHex(engine::Color color);

    // ---- large numbers, time text, geometry ----
    static std::string BigNumberString(const mpq_class& number);
    static std::string BigNumberFix(const std::string& bigNumberFullString);
    static std::string BigNumberDigit(const std::string& bigNumberFullString);
    static float BigFloatToFloatPercent(const mpq_class& number);
    static std::string TimeString(int totalSecond);
    static std::string TimeStringHMS(int totalSecond);
    // The quadratic Bezier point u^2 p0 + 2ut p1 + t^2 p2 (u = 1 - t), in floats.
    static engine::Vec3 CalculateCubicBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);
    // segmentNum points at t = i / segmentNum for i = 1..segmentNum (the start is left out).
    static std::vector<engine::Vec3> GetBeizerList(engine::Vec3 startPoint, engine::Vec3 controlPoint,
                                                   engine::Vec3 endPoint, int segmentNum);
    static ColliderPoint MathColliderPoint(engine::Vec3 center, engine::Vec2 extents);
    // The corners of the collider's world bounds.
    static ColliderPoint MathColliderPoint(const engine::BoxCollider2D& collider);
    // Sizes the image's rectangle to its sprite's size times `size`. The sprite's size is taken
    // in reference pixels (as native size is), so the result is the same on every screen
    // whatever scale the sprite was drawn at. No image or no sprite: a warning, nothing changed.
    static void ImageChageSizeWithSpriteSize(float size, engine::Image* image);

    // ---- animation shortcuts (the state named by the member's identifier) ----
    // From normalised time `time`, at the animator's next update. A null animator logs.
    static void Play(engine::Animator* anime, AnimeClipName clipName, int layer, float time);
    // Without a start time: a state already current goes on, another starts from 0.
    static void Play(engine::Animator* anime, AnimeClipName clipName, int layer);
    static void SetLayerWeight(engine::Animator* animator, int layer, float weight);

private:
    Common() = default;
};

template <class K>
K Common::GetSystemRandomElement(const engine::OrderedMap<K, int32_t>& probabilitys) {
    int64_t total = 0;  // wide, so a table of huge weights cannot wrap the sum
    for (const auto& [key, weight] : probabilitys) total += weight;
    if (probabilitys.Empty() || total <= 0) return K{};
    if (total >= INT32_MAX) {
        engine::LogError(fmt::format("Weights adding up to {} are beyond the random range; the default is used", total));
        return K{};
    }
    const int r = GetSystemRandom(1, static_cast<int>(total) + 1);
    int32_t before = 0;
    for (const auto& [key, weight] : probabilitys) {
        if (before < r && r <= before + weight) return key;
        before += weight;
    }
    return K{};
}

template <class T>
std::vector<T>& Common::RandomSort(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        const int j = CheckValid_Int(GetRandom(0, count), 0, count - 1);
        std::swap(list[0], list[j]);
    }
    return list;
}

}  // namespace sudsy
