#pragma once
// A sound in the device format: 48 kHz, two channels (left, right interleaved), 32-bit float.
// Clips are immutable once made, so the mixer thread reads them without locks while the main
// thread keeps them alive.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

inline constexpr int kAudioSampleRate = 48000;
inline constexpr int kAudioChannels = 2;

class AudioClip final : public Asset {
public:
    static constexpr std::string_view kKind = "AudioClip";

    // `interleaved` holds left/right pairs; an odd trailing value is dropped.
    explicit AudioClip(std::vector<float> interleaved);
    std::string_view Kind() const override { return kKind; }

    int64_t Frames() const { return frames_; }
    double Length() const { return static_cast<double>(frames_) / kAudioSampleRate; }
    // Frame i is Samples()[2 * i] (left) and Samples()[2 * i + 1] (right).
    const float* Samples() const { return samples_.data(); }

private:
    std::vector<float> samples_;
    int64_t frames_;
};

}  // namespace engine
