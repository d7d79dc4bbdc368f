#pragma once
// Text in the world (hit-result labels): drawn at its node like a sprite, `fontSize` in
// reference pixels (100 per world unit), centred on the node by default, in sorting order.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/render/Targets.h"
#include "engine/text/TextCache.h"

namespace engine {

class Font;

class TextRenderer final : public Component, public IColorTarget, public IWorldDrawable {
public:
    std::string_view TypeName() const override { return "TextRenderer"; }
    void OnEnable() override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size > 0 ? size : fontSize_; }
    TextAlign Alignment() const { return align_; }
    void SetAlignment(TextAlign a) { align_ = a; }
    Color GetColor() const override { return color_; }
    void SetColor(Color c) override { color_ = c; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    void CollectWorldQuads(std::vector<WorldQuad>& out) const override;
    int Renders() const { return cache_.Renders(); }

private:
    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 60;
    TextAlign align_ = TextAlign::Center;
    Color color_ = Color::White();
    int sortingOrder_ = 0;
    // Drawing is a cache: the component's state does not change by being drawn.
    mutable TextCache cache_;
    mutable std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine
