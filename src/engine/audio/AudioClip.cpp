#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::vector<float> interleaved) : samples_(std::move(interleaved)) {
    samples_.resize(samples_.size() / kAudioChannels * kAudioChannels);
    frames_ = static_cast<int64_t>(samples_.size() / kAudioChannels);
}

}  // namespace engine
