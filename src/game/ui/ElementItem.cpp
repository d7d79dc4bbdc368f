/*
 * Keeps a collection tile in step with the player data and opens the detail popup when a held cat
 * is tapped. SetData and UnlockCat both start UnlockCatAsync, which gathers the table, picture,
 * texts and font before it touches the tile, so the tile changes in one go. Since loads can
 * overlap, the tile is checked again after the last wait: it must still exist, show the same cat
 * and have the same unlocked state.
 */
#include "game/ui/ElementItem.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/assets/AtlasStation.h"
#include "game/assets/ResourceStation.h"
#include "game/audio/MusicSystem.h"
#include "game/data/CatTable.h"
#include "game/data/LocalizationTable.h"
#include "game/data/eGetWay.h"
#include "game/data/PlayerDataSystem.h"
#include "game/ui/PopupDetail.h"
#include "game/ui/UIStation.h"

namespace sudsy {

namespace {

// The text id of the line telling how a cat of this way is earned; "" for a way with no line.
std::string WayTextID(int32_t way) {
    switch (static_cast<eGetWay>(way)) {
        case eGetWay::MaxScore: return "Tile_GetMaxScore";
        case eGetWay::PlayTimes: return "Tile_GetPlayTimes";
        default: return {};
    }
}

std::string WayLine(const LocalizationTable& texts, const std::string& catID, int32_t way, int32_t condition) {
    const std::string id = WayTextID(way);
    if (id.empty()) return {};
    const std::string pattern = texts.LocalizationText(id);
    // The pattern comes from the language table, so it can only be checked at run time. "Reach {}"
    // with 500 gives "Reach 500"; "{1}" has no matching argument, throws and leaves the plain
    // "500".
    try {
        return fmt::format(fmt::runtime(pattern), condition);
    } catch (const fmt::format_error& e) {
        engine::LogError(fmt::format("The text '{}' for cat '{}' is not a pattern of one number: {}", id, catID, e.what()));
        return std::to_string(condition);
    }
}

}  // namespace

void ElementItem::Start() {
    engine::Ref<ElementItem> self(this);
    if (engine::Button* b = openDetail.Get()) b->onClick.Add([self] {
        if (self) self->OpenDetail();
    });
}

void ElementItem::SetData(std::string itemID) {
    // The new ID also retires a refresh still loading for the former cat, which finds a different
    // ItemID and stops.
    ItemID = std::move(itemID);
    UnlockCat();
}

void ElementItem::UnlockCat() { UnlockCatAsync(); }

engine::Task<void> ElementItem::UnlockCatAsync() {
    engine::Ref<ElementItem> self(this);
    std::shared_ptr<CatTable> table = co_await ResourceStation::LoadJson<CatTable>();
    if (!self || !table) co_return;
    const std::string id = self->ItemID;
    const bool unlocked = PlayerDataSystem::Instance().IsUnlockedCat(id);
    // A locked tile shows the sprite named by Unlock. It loads no texts or font, and its empty
    // lines end up hidden.
    const std::string name = unlocked ? table->Icon(id) : self->Unlock;
    std::shared_ptr<const engine::Sprite> sprite = co_await AtlasStation::Instance().GetSprite(eBundle::ResultSpriteAtlas, name);
    std::string catName, wayLine;
    std::shared_ptr<engine::Font> font;
    if (unlocked) {
        std::shared_ptr<LocalizationTable> texts = co_await ResourceStation::LoadJson<LocalizationTable>();
        if (texts) {
            catName = texts->LocalizationText(table->CatLocalName(id));
            wayLine = WayLine(*texts, id, table->GetWay(id), table->GetCondition(id));
        }
        try {
            font = co_await ResourceStation::LoadAsset<engine::Font>(eBundle::Font, LocalizationTable::DefaultFont(), ".ttf");
        } catch (const engine::Cancelled&) {
            // Rethrown ahead of the general handler so that a cancellation ends the whole refresh;
            // a font that fails to load is only logged, and the texts keep the font they have.
            throw;
        } catch (const std::exception& e) {
            engine::LogError(fmt::format("The font '{}' cannot be loaded: {}", LocalizationTable::DefaultFont(), e.what()));
        }
    }
    ElementItem* tile = self.Get();
    if (!tile || tile->ItemID != id) co_return;
    // The player data may have changed while the assets loaded: the last answer wins.
    const bool nowUnlocked = PlayerDataSystem::Instance().IsUnlockedCat(id);
    if (nowUnlocked != unlocked) co_return;
    engine::Image* shown = unlocked ? tile->cat.Get() : tile->none.Get();
    if (shown && sprite) shown->SetSprite(sprite);
    if (engine::Image* c = tile->cat.Get()) c->GetNode().SetActive(unlocked);
    if (engine::Image* n = tile->none.Get()) n->GetNode().SetActive(!unlocked);
    const std::pair<engine::Text*, const std::string*> lines[] = {{tile->catName.Get(), &catName}, {tile->catWay.Get(), &wayLine}};
    for (auto [text, value] : lines) {
        if (!text) continue;
        text->SetText(*value);
        if (font) text->SetFont(font);
        // An empty line is hidden even for a held cat, as with a way that WayTextID has no text
        // for.
        text->GetNode().SetActive(unlocked && !value->empty());
    }
}

void ElementItem::EnableDetailButton(bool active) {
    if (engine::Button* b = openDetail.Get()) b->SetEnabled(active);
}

void ElementItem::OpenDetail() {
    if (!PlayerDataSystem::Instance().IsUnlockedCat(ItemID)) {
        MusicSystem::Instance().PlaySound(SoundName::UnlockClick);
        return;
    }
    OpenDetailAsync();
}

engine::Task<void> ElementItem::OpenDetailAsync() {
    engine::Ref<ElementItem> self(this);
    // Copied because SetData may give the tile another cat while the canvas loads.
    const std::string id = ItemID;
    PopupDetail* detail = co_await UIStation::Canvas<PopupDetail>();
    if (!detail) co_return;
    // The plain Show opens the popup without a refresh, since Refresh follows with the ID; the
    // tile can call that one as a friend of PopupDetail.
    detail->GUIBase::Show();
    detail->Refresh(id);
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
}

}  // namespace sudsy
