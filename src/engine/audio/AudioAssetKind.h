#pragma once
// The audio clip as an asset kind: ".wav", ".mp3", ".ogg" and ".flac" files load on the store's
// workers into AudioClip, decoded whole or, for music, streamed (AudioClipLoader.h); nothing is
// left for the main thread.
#include "engine/assets/AssetStore.h"

namespace engine {

AssetKind AudioClipKind();
void RegisterAudioAssetKind(AssetStore& store);

}  // namespace engine
