#pragma once
// Pictures rasterised once and kept on disk, so a later start reads pixels instead of drawing
// the SVG again. One file per picture under the cache folder ($XDG_CACHE_HOME, else
// ~/.cache, then "sudsy/atlas"), named by a hash of everything that made its pixels: the
// source's bytes, the scale and the program's version. A file that cannot be read or does not
// check out (size, key, a hash of its pixels) is drawn again and replaced; a folder that cannot
// be written only costs the time. Files are written whole under a name of their own, then
// renamed, so processes starting together never see each other's half-written file.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/AtlasBuilder.h"

namespace engine {

// $XDG_CACHE_HOME/sudsy/atlas, else $HOME/.cache/sudsy/atlas; empty when neither is set.
std::filesystem::path DefaultRasterCacheFolder();
// Where the cache lives for this process (tests point it at a folder of their own); empty
// turns it off. Starts at DefaultRasterCacheFolder().
void SetRasterCacheFolder(std::filesystem::path folder);
std::filesystem::path RasterCacheFolder();

uint64_t RasterCacheKey(std::string_view sourceBytes, std::string_view extension, float scale);
// The picture kept under that key, or nothing when there is none or it does not check out.
std::optional<RasterImage> ReadCachedRaster(const std::filesystem::path& folder, uint64_t key);
// Keeps the picture; false when it could not be written.
bool WriteCachedRaster(const std::filesystem::path& folder, uint64_t key, const RasterImage& image);

// RasterizeImage through the cache: SVGs are read back when kept, else drawn and kept; PNGs
// decode as they are.
RasterImage RasterizeCached(const std::string& bytes, const std::string& extension, float scale,
                            const std::string& file);

// The same picture put straight into its place in an atlas: `width` x `height` pixels from
// `rows`, each row `stride` pixels after the last. A kept picture is read from its file into
// those rows, with no copy in between. Gives the picture's pixels per unit, or nothing when it
// did not come out at that size (the rows are then untouched by anything but a failed read).
// Throws AssetError as RasterizeImage does.
std::optional<float> RasterizeCachedInto(const std::string& bytes, const std::string& extension, float scale,
                                         const std::string& file, int width, int height, uint32_t* rows,
                                         size_t stride);

// A kept picture found by its file's header alone, at the size wanted; its pixels are read
// later (ReadKeptRasterInto), when they are first needed.
struct KeptRaster {
    std::filesystem::path folder;
    uint64_t key = 0;
    float pixelsPerUnit = 100;
};
// Looks in the cache folder for an SVG picture kept at `width` x `height`: nothing when the
// cache is off, the picture is not an SVG, or no file checks out by its header and length.
std::optional<KeptRaster> FindKeptRaster(const std::string& bytes, const std::string& extension, float scale, int width,
                                         int height);
// Reads a kept picture's pixels into rows `stride` pixels apart: false when its file is gone,
// is of another size, or its pixels do not hash to what its header says (the rows may then
// hold part of it).
bool ReadKeptRasterInto(const KeptRaster& kept, int width, int height, uint32_t* rows, size_t stride);
// Draws the picture of a kept file that did not check out again, keeps it under the same key
// and puts it into the rows as RasterizeCachedInto does.
std::optional<float> DrawKeptRasterAgain(const KeptRaster& kept, const std::string& bytes, float scale,
                                         const std::string& file, int width, int height, uint32_t* rows, size_t stride);

// How many SVGs were drawn by the rasteriser in this process (tests see a cache hit by it).
uint64_t SvgRasterizeCount();

}  // namespace engine
