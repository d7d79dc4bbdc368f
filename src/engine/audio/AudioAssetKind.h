#pragma once
// The audio clip as an asset kind: ".wav", ".mp3", ".ogg" and ".flac" files decode on the
// store's workers into AudioClip (see AudioDecoder.h); nothing is left for the main thread.
#include "engine/assets/AssetStore.h"

namespace engine {

AssetKind AudioClipKind();
void RegisterAudioAssetKind(AssetStore& store);

}  // namespace engine
