#pragma once
// A UI text: words in a font chain at a size (reference pixels), coloured, aligned inside the
// node's rectangle, wrapped at its width unless overflow is allowed, "\n" for new lines.
// The drawing is kept until the text, font, size or width changes.
#include <memory>
#include <string>
#include <string_view>

#include "engine/text/TextCache.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

// Where the text block sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text final : public Graphic {
public:
    Text() { raycastTarget_ = false; }  // labels let the press through to the widget behind
    std::string_view TypeName() const override { return "Text"; }

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size > 0 ? size : fontSize_; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }

    void Draw(UiDrawContext& context, const UiPlacement& placement) override;
    // The drawing made for the last frame (tests, layout).
    const RasterText& LastRaster() const { return lastRaster_; }
    int Renders() const { return cache_.Renders(); }

private:
    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1;
    TextCache cache_;
    RasterText lastRaster_;
};

}  // namespace engine
