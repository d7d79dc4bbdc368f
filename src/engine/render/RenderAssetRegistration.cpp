// Apart from the kinds themselves, so using a kind does not need the asset store linked in.
#include "engine/assets/AssetStore.h"
#include "engine/render/RenderAssetKinds.h"

namespace engine {

void RegisterRenderAssetKinds(AssetStore& store, std::function<float()> rasterScale) {
    store.RegisterKind(SpriteAtlasKind(std::move(rasterScale)));
    store.RegisterKind(FontKind());
}

}  // namespace engine
