#pragma once
// Turns the bytes of a sound file (WAV, MP3, and whatever else libsndfile reads: FLAC, Ogg)
// into a clip in the device format: mono is spread to both sides, more than two channels keep
// the first two, and other sample rates are resampled to 48 kHz. Samples that are not numbers
// become silence and levels beyond full scale are clipped; a file that would play for more
// than ten minutes is refused. Sources of 16 bits or fewer a sample and compressed ones give
// 16-bit clips, finer ones float clips (AudioClip.h).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundFileReader;

// Throws AssetError naming `where` when the bytes are no sound file it can read.
std::shared_ptr<AudioClip> DecodeAudio(std::string_view bytes, std::string_view where);
// The rest of an open file, from where the reader stands.
std::shared_ptr<AudioClip> DecodeAudio(SoundFileReader& reader, std::string_view where);

// Interleaved frames of `channels` channels at `rate` -> stereo at kAudioSampleRate.
std::vector<float> ToDeviceFormat(const std::vector<float>& interleaved, int channels, int rate);

}  // namespace engine
