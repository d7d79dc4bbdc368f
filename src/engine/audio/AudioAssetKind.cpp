#include "engine/audio/AudioAssetKind.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"

namespace engine {

AssetKind AudioClipKind() {
    return AssetKind{
        std::string(AudioClip::kKind),
        {".wav", ".mp3", ".ogg", ".flac"},
        [](const AssetSource& source) -> std::shared_ptr<Asset> { return DecodeAudio(source.bytes, source.address); },
        {},
    };
}

}  // namespace engine
