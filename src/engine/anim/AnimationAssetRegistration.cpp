// Apart from the kinds themselves, so using a kind does not need the store's code linked in.
#include "engine/anim/AnimationAssetKinds.h"

namespace engine {

void RegisterAnimationAssetKinds(AssetStore& store) {
    store.RegisterKind(AnimationClipKind());
    store.RegisterKind(AnimatorControllerKind());
}

}  // namespace engine
