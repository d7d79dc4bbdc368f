/*
 * Fills a popup with one cat's picture, name and description and pops its panel open. Both ways
 * in, Show with an ID and a tile's own pair of Show and Refresh, reach Refresh, which records the
 * ID and starts RefreshAsync; the contents arrive when its loads finish. Until then the popup can
 * be open with the former cat's contents.
 */
#include "game/ui/PopupDetail.h"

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

namespace sudsy {

void PopupDetail::Start() {
    engine::Ref<PopupDetail> self(this);
    if (engine::Button* b = rawImageButton.Get()) b->onClick.Add([self] {
        if (self) self->Close(&self->GetNode());
    });
}

void PopupDetail::Show(const std::string& ID) {
    GUIBase::Show();
    Refresh(ID);
}

void PopupDetail::Hide() { GUIBase::Hide(); }

void PopupDetail::Close(engine::Node*) {
    Hide();
    MusicSystem::Instance().PlaySound(SoundName::ButtonNo);
}

void PopupDetail::Refresh(const std::string& ID) {
    // Set before the load starts, because RefreshAsync compares its own ID with this one before it
    // draws.
    shownID_ = ID;
    // Every opening pops the panel like the other popups.
    ShowPopupScale(popupGroup.Get());
    RefreshAsync(ID);
}

// ID is taken by value: the coroutine may outlive the caller's string.
engine::Task<void> PopupDetail::RefreshAsync(std::string ID) {
    engine::Ref<PopupDetail> self(this);
    std::shared_ptr<CatTable> cats = co_await ResourceStation::LoadJson<CatTable>();
    std::shared_ptr<LocalizationTable> texts = co_await ResourceStation::LoadJson<LocalizationTable>();
    if (!self || !cats || !texts) co_return;
    std::shared_ptr<const engine::Sprite> sprite = co_await AtlasStation::Instance().GetSprite(eBundle::ResultSpriteAtlas, cats->Icon(ID));
    std::shared_ptr<engine::Font> font;
    try {
        font = co_await ResourceStation::LoadAsset<engine::Font>(eBundle::Font, LocalizationTable::DefaultFont(), ".ttf");
    } catch (const engine::Cancelled&) {
        // A cancellation ends the refresh here; a failed font load only costs the font.
        throw;
    } catch (const std::exception& e) {
        engine::LogError(fmt::format("The font '{}' cannot be loaded: {}", LocalizationTable::DefaultFont(), e.what()));
    }
    PopupDetail* popup = self.Get();
    if (!popup || popup->shownID_ != ID) co_return;  // another cat was asked for meanwhile
    // Without a sprite the former picture stays, while the texts below are still replaced.
    if (engine::Image* c = popup->cat.Get(); c && sprite) c->SetSprite(sprite);
    if (engine::Text* t = popup->catName.Get()) {
        t->SetText(fmt::format("{0}", texts->LocalizationText(cats->CatLocalName(ID))));
        if (font) t->SetFont(font);
    }
    if (engine::Text* t = popup->catInfo.Get()) {
        t->SetText(fmt::format("{0}", texts->LocalizationText(cats->CatLocalInfo(ID))));
        if (font) t->SetFont(font);
    }
}

}  // namespace sudsy
