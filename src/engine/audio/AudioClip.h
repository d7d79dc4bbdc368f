#pragma once
// A sound in the device format: 48 kHz, two channels (left, right interleaved). Samples are kept
// as 16-bit integers (full scale 32768) when the source held no more than that - 16-bit files and
// compressed ones, which is every clip the game ships - and as 32-bit floats otherwise, so a
// float or 24-bit source loses nothing. The mixer reads both and scales 16-bit samples as it
// mixes. Clips are immutable once made, so the mixer thread reads them without locks while the
// main thread keeps them alive.
//
// Long music is streamed instead (MusicStream.h): such a clip holds only its first half second
// (its head, so it can start at once) and where to read the rest from; every play of it decodes
// ahead into a buffer of its own.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

inline constexpr int kAudioSampleRate = 48000;
inline constexpr int kAudioChannels = 2;
// A 16-bit sample s stands for s * kPcm16Scale.
inline constexpr float kPcm16Scale = 1.0f / 32768.0f;

// Where a streamed clip reads its samples from.
struct MusicFile {
    std::string where;           // the clip's address, for messages
    std::filesystem::path path;  // the file
    bool pcm16 = true;           // read as 16-bit samples (else floats), like its head
    int64_t headFrames = 0;      // frames the clip holds itself; plays decode from here on
};

class AudioClip final : public Asset {
public:
    static constexpr std::string_view kKind = "AudioClip";

    // `interleaved` holds left/right pairs; an odd trailing value is dropped.
    explicit AudioClip(std::vector<float> interleaved);
    explicit AudioClip(std::vector<int16_t> interleaved);
    // A streamed clip: its head (of the file's sample form), the file, and the length the
    // file's header gives.
    AudioClip(std::vector<int16_t> head, std::shared_ptr<const MusicFile> file, int64_t frames);
    AudioClip(std::vector<float> head, std::shared_ptr<const MusicFile> file, int64_t frames);
    std::string_view Kind() const override { return kKind; }

    // For a streamed clip what its file's header says (compressed formats may only estimate
    // it); plays end where the file does.
    int64_t Frames() const { return frames_; }
    // The frames held in memory: all of them, or a streamed clip's head.
    int64_t HeadFrames() const { return headFrames_; }
    // Null for a clip decoded whole.
    const std::shared_ptr<const MusicFile>& Streamed() const { return file_; }
    double Length() const { return static_cast<double>(frames_) / kAudioSampleRate; }
    // Value k of the interleaved samples held (k < 2 * HeadFrames()) in -1..1: frame i is
    // Sample(2 * i) (left) and Sample(2 * i + 1) (right).
    float Sample(int64_t k) const {
        return pcm16_.empty() ? float_[static_cast<size_t>(k)] : static_cast<float>(pcm16_[static_cast<size_t>(k)]) * kPcm16Scale;
    }
    // Exactly one of these is non-null (both are null for an empty clip).
    const float* FloatSamples() const { return float_.empty() ? nullptr : float_.data(); }
    const int16_t* Pcm16Samples() const { return pcm16_.empty() ? nullptr : pcm16_.data(); }
    // Bytes the samples take.
    size_t SampleBytes() const { return float_.size() * sizeof(float) + pcm16_.size() * sizeof(int16_t); }

private:
    std::vector<float> float_;
    std::vector<int16_t> pcm16_;
    int64_t frames_;
    int64_t headFrames_;
    std::shared_ptr<const MusicFile> file_;
};

// A value in -1..1 as a 16-bit sample (rounded; +1 clips to 32767).
int16_t ToPcm16(float v);

}  // namespace engine
