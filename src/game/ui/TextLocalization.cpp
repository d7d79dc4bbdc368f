/*
 * Puts localised text and a matching font on text components. Start launches Apply and does not
 * wait for it; Apply loads the table, sets the text, then loads the font and swaps it in, so the
 * text can appear before its font. The component may be destroyed during either wait, so Apply
 * copies what it needs first and tests its target after each one.
 */
#include "game/ui/TextLocalization.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/TextRenderer.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"
#include "game/assets/ResourceStation.h"
#include "game/data/LocalizationTable.h"
#include "game/ui/UIStation.h"

namespace sudsy {

namespace {

// A font the station cannot deliver leaves the one in place.
engine::Task<std::shared_ptr<engine::Font>> FontOf(eBundle group, std::string name, std::string extension) {
    try {
        co_return co_await ResourceStation::LoadAsset<engine::Font>(group, name, extension);
    } catch (const engine::Cancelled&) {
        // Cancellation must pass through, or Apply would carry on as if only the font had failed.
        throw;
    } catch (const std::exception& e) {
        engine::LogError(fmt::format("The font '{}' cannot be loaded: {}", name, e.what()));
    }
    // Reached only after a logged failure; the caller sees null and keeps the current font.
    co_return nullptr;
}

}  // namespace

void TextLocalization::Start() { Apply(); }

engine::Task<void> TextLocalization::Apply() {
    // The Ref and the id are taken before the first wait because no member is read after it.
    engine::Ref<engine::Text> text(GetNode().GetComponent<engine::Text>());
    const std::string id = LocalizationID;
    std::shared_ptr<LocalizationTable> table = co_await ResourceStation::LoadJson<LocalizationTable>();
    if (!text || !table) co_return;
    text->SetText(table->LocalizationText(id));
    auto font = co_await FontOf(eBundle::Font, LocalizationTable::DefaultFont(), ".ttf");
    // Tested again, since the text may have gone while the font was loading.
    if (text && font) text->SetFont(font);
}

void TMProUILocaliztion::Awake() { textRenderer = GetNode().GetComponent<engine::Text>(); }

void TMProUILocaliztion::Start() { Apply(); }

engine::Task<void> TMProUILocaliztion::Apply() {
    engine::Ref<engine::Text> text = textRenderer;
    const std::string id = LocalizationID;
    // Settled before the first wait as well; a FontName set on the component wins over the table's
    // default.
    const std::string fontName = FontName.empty() ? LocalizationTable::TMPDefaultFont() : FontName;
    std::shared_ptr<LocalizationTable> table = co_await ResourceStation::LoadJson<LocalizationTable>();
    if (!text || !table) co_return;
    text->SetText(table->LocalizationText(id));
    auto font = co_await FontOf(eBundle::TMFont, fontName, ".asset");
    if (text && font) text->SetFont(font);
}

void TMProLocaliztion::Awake() { textRenderer = GetNode().GetComponent<engine::TextRenderer>(); }

void TMProLocaliztion::Start() { Apply(); }

engine::Task<void> TMProLocaliztion::Apply() {
    engine::Ref<engine::TextRenderer> text = textRenderer;
    const std::string id = LocalizationID;
    const std::string fontName = FontName.empty() ? LocalizationTable::TMPDefaultFont() : FontName;
    std::shared_ptr<LocalizationTable> table = co_await ResourceStation::LoadJson<LocalizationTable>();
    // Without a table neither the text nor the font is touched.
    if (!text || !table) co_return;
    if (text->GetFont()) co_return;  // a renderer the scene gave a font keeps its text and font
    text->SetText(table->LocalizationText(id));
    auto font = co_await FontOf(eBundle::TMFont, fontName, ".asset");
    if (text && font) text->SetFont(font);
}

// Runs without waiting: the label comes straight from the station, or is empty when there is no
// station.
void TextAppVersion::Start() {
    if (engine::Text* text = GetNode().GetComponent<engine::Text>())
        text->SetText(UIStation::HasInstance() ? UIStation::Instance().AppVertion() : std::string());
}

}  // namespace sudsy
