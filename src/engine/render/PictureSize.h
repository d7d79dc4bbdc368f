#pragma once
// The size a sprite's picture will be decoded at, read from the file's own header before any
// decoding: a small file that declares a huge picture is refused here instead of allocated.
#include <string>
#include <string_view>

namespace engine {

// The largest side of an atlas texture, and so of any one picture in it.
inline constexpr int kMaxAtlasSide = 8192;

struct PictureSize {
    int width = 0, height = 0;  // the pixels the decoder is asked for
    float pixelsPerUnit = 100;  // 100 per unit at the picture's own size, more or less when scaled
};

// PNG: the size of its IHDR chunk, as it is. SVG: the root <svg> element's width and height (in
// px, pt, pc, mm, cm or in; plain numbers are px), or its viewBox's where those are missing,
// relative (%, em, ex) or zero, times `scale` (taken as 1 when not above zero). Throws
// AssetError naming `file` when no size can be read, when a side is over kMaxAtlasSide, and
// for an SVG that is not closed (a file cut short).
PictureSize MeasurePicture(std::string_view bytes, const std::string& extension, float scale, const std::string& file);

}  // namespace engine
