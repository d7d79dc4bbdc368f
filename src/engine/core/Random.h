#pragma once
// The engine's one random generator, seedable so a run is reproducible.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);

    // Integer in [min, max): the upper bound is excluded; equal bounds (or max < min) give min.
    int Range(int min, int max);
    // Float in [min, max], both bounds included.
    float Range(float min, float max);
    // Uniform in [0, 1], both included.
    double Unit();
    uint32_t NextU32();
    uint64_t NextU64();

private:
    uint64_t s_[4] = {};
};

}  // namespace engine
