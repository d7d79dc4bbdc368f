#pragma once
// Clips (".anim", kind "AnimationClip") and controllers (".controller", kind
// "AnimatorController") as asset kinds. A controller's clips and a clip's sprite atlases are
// loaded through the store as dependencies of the file that names them.
#include "engine/assets/AssetStore.h"

namespace engine {

AssetKind AnimationClipKind();
AssetKind AnimatorControllerKind();
void RegisterAnimationAssetKinds(AssetStore& store);

}  // namespace engine
