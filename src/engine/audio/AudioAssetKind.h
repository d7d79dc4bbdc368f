#pragma once
// The audio clip as an asset kind: ".wav", ".mp3", ".ogg" and ".flac" files decode on the
// store's workers into AudioClip (see AudioDecoder.h).
namespace engine {

class AssetStore;

void RegisterAudioAssetKind(AssetStore& store);

}  // namespace engine
