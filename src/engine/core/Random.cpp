/*
 * Generates repeatable random numbers: Seed fills the four state words, NextU64 advances them, and
 * the other draws build on its high 32 bits.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
// Advances x in place, so the four calls in Seed yield different words and even seed 0 avoids the
// all-zero state, from which the generator could not leave.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
}

// xoshiro256**: fast, well distributed and the same on every platform.
uint64_t Random::NextU64() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

uint32_t Random::NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

// The divisor is the largest 32-bit value, so 1.0 can be reached.
double Random::Unit() { return static_cast<double>(NextU32()) / 4294967295.0; }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first because max - min can overflow an int. With a span of 6, a draw of 2147483648
    // picks 3.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth measuring.
    const uint64_t pick = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(pick));
}

float Random::Range(float min, float max) {
    return static_cast<float>(min + (static_cast<double>(max) - min) * Unit());
}

}  // namespace engine
