#pragma once
// Keeps the last drawing of a text: it is drawn again only when the words, the font or the
// style change, never every frame.
#include <memory>
#include <string>

#include "engine/text/TextRaster.h"

namespace engine {

class TextCache {
public:
    const RasterText& Get(const std::shared_ptr<Font>& font, const std::string& text, const TextStyle& style) {
        if (!valid_ || font != font_ || text != text_ || !(style == style_)) {
            font_ = font;
            text_ = text;
            style_ = style;
            raster_ = font ? RasterizeText(*font, text, style) : RasterText{};
            valid_ = true;
            ++renders_;
        }
        return raster_;
    }
    // How often the text has been drawn (tests check that unchanged text is not redrawn).
    int Renders() const { return renders_; }
    void Invalidate() { valid_ = false; }

private:
    std::shared_ptr<Font> font_;
    std::string text_;
    TextStyle style_;
    RasterText raster_;
    bool valid_ = false;
    int renders_ = 0;
};

}  // namespace engine
