#include "engine/audio/AudioAssetKind.h"

#include "engine/audio/AudioClip.h"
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

bool Streams(const SoundFileReader& reader, const AssetSource& source) {
    // Another rate is resampled over the whole sound, and a clip with no file of its own (given
    // as bytes alone) has nothing to stream from.
    return !source.path.empty() && reader.Rate() == kAudioSampleRate && reader.HeaderFrames() >= kStreamFromFrames &&
           reader.HeaderFrames() <= kStreamUpToFrames;
}

std::shared_ptr<Asset> LoadClip(const AssetSource& source) {
    auto reader = SoundFileReader::OpenBytes(source.bytes, source.address);
    if (Streams(*reader, source)) return OpenMusicClip(*reader, source.path, source.address);
    return DecodeAudio(*reader, source.address);
}

}  // namespace

AssetKind AudioClipKind() {
    return AssetKind{
        std::string(AudioClip::kKind),
        {".wav", ".mp3", ".ogg", ".flac"},
        [](const AssetSource& source) { return LoadClip(source); },
        {},
    };
}

}  // namespace engine
