#include "engine/audio/AudioClipLoader.h"

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/MusicStream.h"
#include "engine/audio/SoundFileReader.h"

namespace engine {

namespace {

// Clips this long are music (the shortest piece the game plays lasts seven seconds): streamed
// from their file, only their head decoded at load. The game's sound effects last three seconds
// at most and stay decoded whole, ready for any number of overlapping plays.
constexpr int64_t kStreamFromFrames = int64_t{5} * kAudioSampleRate;
// Beyond this the whole-clip decoder refuses the file, as it always has.
constexpr int64_t kStreamUpToFrames = int64_t{600} * kAudioSampleRate;

// Another rate is resampled over the whole sound, so it is decoded whole.
bool IsMusic(const SoundFileReader& reader) {
    return reader.Rate() == kAudioSampleRate && reader.HeaderFrames() >= kStreamFromFrames &&
           reader.HeaderFrames() <= kStreamUpToFrames;
}

}  // namespace

std::shared_ptr<AudioClip> LoadAudioClip(const AssetSource& source) {
    auto reader = SoundFileReader::OpenBytes(source.bytes, source.address);
    // A clip given as bytes alone has no file to stream from.
    if (!source.path.empty() && IsMusic(*reader)) return OpenMusicClip(*reader, source.path, source.address);
    return DecodeAudio(*reader, source.address);
}

std::shared_ptr<AudioClip> LoadAudioFile(const std::filesystem::path& file, std::string_view where) {
    auto reader = SoundFileReader::OpenFile(file, where);
    if (IsMusic(*reader)) return OpenMusicClip(*reader, file, where);
    return DecodeAudio(*reader, where);
}

}  // namespace engine
