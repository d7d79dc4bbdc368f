/*
 * Builds the two descriptions by which the asset store can load atlases and fonts: a name, the
 * file extensions and a decode function. For an atlas, a value from `prepare` travels to `decode`
 * inside the source, so the decode does not call back for the scale.
 */
#include "engine/render/RenderAssetKinds.h"

#include "engine/assets/AssetStore.h"
#include "engine/render/AtlasBuilder.h"
#include "engine/text/FontManifest.h"

namespace engine {

AssetKind SpriteAtlasKind(std::function<float()> rasterScale) {
    AssetKind kind;
    kind.name = std::string(SpriteAtlas::kKind);
    kind.extensions = {".spriteatlas"};
    kind.prepare = [rasterScale = std::move(rasterScale)]() -> std::any {
        // Both branches give a float, the exact type that the any_cast in `decode` asks for.
        return rasterScale ? rasterScale() : 1.0f;
    };
    kind.decode = [](const AssetSource& src) -> std::shared_ptr<Asset> {
        // The pointer form gives null instead of throwing when no float was prepared; the scale is
        // then 1.
        const float* prepared = std::any_cast<float>(&src.prepared);
        const float scale = prepared ? *prepared : 1.0f;
        return BuildAtlas(ParseAtlasDefinition(src.bytes, src.address), src.path.parent_path(), scale, src.address,
                          src.forEach);
    };
    return kind;
}

AssetKind FontKind() {
    AssetKind kind;
    kind.name = std::string(Font::kKind);
    kind.extensions = {".ttf"};
    kind.decode = [](const AssetSource& src) -> std::shared_ptr<Asset> {
        // A manifest entry names a chain of system faces; a plain .ttf file is one face.
        if (!src.entry.empty())
            return LoadManifestFont(ParseFontManifest(src.bytes, src.path.string()), src.entry, src.path.string());
        return FontFromBytes(src.bytes, src.address);
    };
    return kind;
}

}  // namespace engine
