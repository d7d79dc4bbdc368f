// Apart from the kind itself, so using the kind does not need the store's code linked in.
#include "engine/audio/AudioAssetKind.h"

namespace engine {

void RegisterAudioAssetKind(AssetStore& store) { store.RegisterKind(AudioClipKind()); }

}  // namespace engine
