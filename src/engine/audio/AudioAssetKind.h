#pragma once
// The audio clip as an asset kind: ".wav", ".mp3", ".ogg" and ".flac" files load on the store's
// workers into AudioClip; nothing is left for the main thread. Sound effects decode whole
// (AudioDecoder.h); clips of five seconds or more at 48 kHz are music, checked and their first
// half second decoded at load, the rest streamed from the file as they play (MusicStream.h).
#include "engine/assets/AssetStore.h"

namespace engine {

AssetKind AudioClipKind();
void RegisterAudioAssetKind(AssetStore& store);

}  // namespace engine
