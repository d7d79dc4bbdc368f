#pragma once
// Sprite atlases (.spriteatlas): a JSON list of sprites, each with its SVG or PNG source (a
// path below the atlas's folder) and pivot. At load every source is rasterised - SVG at the
// display's scale, so art stays sharp on every screen, or read back from the raster cache
// (RasterCache.h) when an earlier run drew it - each into a texture of its own, framed by the
// atlas's padding. A picture found in the cache is read only when first drawn.
// Documented in docs/formats.md. Runs on a worker thread: touches no engine state.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

struct AtlasDefinition {
    struct Entry {
        std::string name;
        std::string source;
        Vec2 pivot{0.5f, 0.5f};
    };
    std::vector<Entry> sprites;
    int padding = 2;  // transparent pixels around each sprite, what smooth and turned draws read past its edge
};

// Throws AssetError naming `file` and the place on anything that does not fit.
AtlasDefinition ParseAtlasDefinition(std::string_view text, const std::string& file);

struct RasterImage {
    int width = 0, height = 0;
    std::vector<uint32_t> rgba;  // rows top first, memory order R, G, B, A
    float pixelsPerUnit = 100;
};
// An SVG drawn at `scale` times its own size (100 px per unit times scale), or a PNG as it is.
// The size is read from the file first (MeasurePicture) and one over the atlas's side refused
// before anything is decoded. Throws AssetError naming the file.
RasterImage RasterizeImage(const std::string& bytes, const std::string& extension, float scale, const std::string& file);

// Runs item(0) .. item(count - 1), perhaps on several threads, and returns when all have run.
using ParallelFor = std::function<void(size_t count, const std::function<void(size_t)>& item)>;

// Rasterises every sprite of the definition; sources are read below `folder`. With
// `forEach` the pictures are rasterised through it (the asset store's workers), else one by one.
std::shared_ptr<SpriteAtlas> BuildAtlas(const AtlasDefinition& atlasDef, const std::filesystem::path& folder, float scale,
                                        const std::string& file, const ParallelFor& forEach = {});
// Reads, parses and builds an atlas file.
std::shared_ptr<SpriteAtlas> LoadSpriteAtlasFile(const std::filesystem::path& file, float scale);

}  // namespace engine
