#pragma once
// The asset kinds of the renderer: sprite atlases (.spriteatlas) and fonts (.ttf, also served
// by the font manifest for the addresses it declares).
#include <functional>

namespace engine {

class AssetStore;
struct AssetKind;

// `rasterScale` says at what scale SVG art is drawn (screen height / 1920); asked on the main
// thread when a load is asked for, and handed to the decode as a value.
AssetKind SpriteAtlasKind(std::function<float()> rasterScale);
AssetKind FontKind();
void RegisterRenderAssetKinds(AssetStore& store, std::function<float()> rasterScale);

}  // namespace engine
