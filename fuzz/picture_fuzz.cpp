// Sprite pictures come from files: any bytes, as a PNG (when they start like one) or an SVG, at
// one of several display scales, must give a picture of the size measured from the file before
// decoding (no side over an atlas's), or an AssetError; never a crash, another exception or an
// allocation past the limit below, which a decode at a size nobody checked would need.
// fuzz-options: -rss_limit_mb=2048 -malloc_limit_mb=300
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/render/AtlasBuilder.h"
#include "engine/render/PictureSize.h"

// SDL_image 2.6 does not free the SVG it parsed when that has no size of its own (16 bytes
// each time); the pictures refused that way are many here, so that one leak is not reported.
// Finding it in a leak's stack needs the slower unwinder, past a library without frame pointers.
extern "C" const char* __lsan_default_suppressions() { return "leak:IMG_LoadSizedSVG_RW\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string extension = bytes.rfind("\x89PNG", 0) == 0 ? ".png" : ".svg";
    // The scale follows from the length, so the seeds need no header of the fuzzer's own.
    static constexpr float kScales[] = {1, 0.5f, 1.7f, 0.01f, 8.5f, 0};
    const float scale = kScales[size % (sizeof kScales / sizeof kScales[0])];
    try {
        const engine::PictureSize measured = engine::MeasurePicture(bytes, extension, scale, "fuzz");
        if (measured.width < 1 || measured.height < 1 || measured.width > engine::kMaxAtlasSide ||
            measured.height > engine::kMaxAtlasSide)
            __builtin_trap();
        const engine::RasterImage image = engine::RasterizeImage(bytes, extension, scale, "fuzz");
        // The SVG rasteriser keeps the picture's shape inside the size asked, give or take the
        // rounding of one pixel.
        if (image.width < 1 || image.height < 1 || image.width > measured.width + 1 || image.height > measured.height + 1)
            __builtin_trap();
        if (image.rgba.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
    } catch (const engine::AssetError&) {
    }
    return 0;
}
