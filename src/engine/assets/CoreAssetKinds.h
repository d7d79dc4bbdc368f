#pragma once
// The kinds every game needs, registered by the asset store itself:
//   TextAsset    ".json", ".txt"  the file's text
//   DataAsset    ".asset"         a type name and fields (DataAsset.h)
//   NodeTemplate ".prefab"        a node tree to make instances of (NodeTemplate.h)
//   SceneAsset   ".scene"         the roots of a scene (NodeTemplate.h)
// Templates, scenes and data assets load every {"asset": "<address>"} they name before they
// complete; a dependency that fails is logged and reads as null.
namespace engine {

class AssetStore;

void RegisterCoreAssetKinds(AssetStore& store);

}  // namespace engine
