/*
 * Describes sound files to the asset store: four extensions, all decoded by LoadAudioClip, with
 * the clip returned as an Asset.
 */
#include "engine/audio/AudioAssetKind.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLoader.h"

namespace engine {

AssetKind AudioClipKind() {
    return AssetKind{
        std::string(AudioClip::kKind),
        {".wav", ".mp3", ".ogg", ".flac"},
        [](const AssetSource& source) -> std::shared_ptr<Asset> { return LoadAudioClip(source); },
        {},
    };
}

}  // namespace engine
