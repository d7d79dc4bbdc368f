/*
 * Builds clips from 16-bit or float samples, keeping whole stereo frames only. The streamed
 * constructors treat their samples as the head, then add the file and the full length.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::vector<float> interleaved) : float_(std::move(interleaved)) {
    // Integer division drops an unpaired value: 5 values become 4, which is 2 frames.
    float_.resize(float_.size() / kAudioChannels * kAudioChannels);
    frames_ = headFrames_ = static_cast<int64_t>(float_.size() / kAudioChannels);
}

AudioClip::AudioClip(std::vector<int16_t> interleaved) : pcm16_(std::move(interleaved)) {
    pcm16_.resize(pcm16_.size() / kAudioChannels * kAudioChannels);
    frames_ = headFrames_ = static_cast<int64_t>(pcm16_.size() / kAudioChannels);
}

AudioClip::AudioClip(std::vector<int16_t> head, std::shared_ptr<const MusicFile> file, int64_t frames)
    : AudioClip(std::move(head)) {
    file_ = std::move(file);
    // A header may give too few frames; the length never falls below the head already held.
    frames_ = std::max(frames, headFrames_);
}

AudioClip::AudioClip(std::vector<float> head, std::shared_ptr<const MusicFile> file, int64_t frames)
    : AudioClip(std::move(head)) {
    file_ = std::move(file);
    frames_ = std::max(frames, headFrames_);
}

int16_t ToPcm16(float v) {
    // Clamped after rounding: 1.0 gives 32768, which does not fit and becomes 32767, while -1.0
    // gives -32768 exactly.
    return static_cast<int16_t>(std::clamp<long>(std::lround(v * 32768.0f), -32768, 32767));
}

}  // namespace engine
