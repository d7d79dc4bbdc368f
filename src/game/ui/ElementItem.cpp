#include "game/ui/ElementItem.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/assets/AtlasStation.h"
#include "game/assets/ResourceStation.h"
#include "game/audio/MusicSystem.h"
#include "game/data/CatTable.h"
#include "game/data/PlayerDataSystem.h"
#include "game/ui/PopupDetail.h"
#include "game/ui/UIStation.h"

namespace sudsy {

void ElementItem::Start() {
    engine::Ref<ElementItem> self(this);
    if (engine::Button* b = openDetail.Get()) b->onClick.Add([self] {
        if (self) self->OpenDetail();
    });
}

void ElementItem::SetData(std::string itemID) {
    ItemID = std::move(itemID);
    UnlockCat();
}

void ElementItem::UnlockCat() { UnlockCatAsync(); }

engine::Task<void> ElementItem::UnlockCatAsync() {
    engine::Ref<ElementItem> self(this);
    std::shared_ptr<CatTable> table = co_await ResourceStation::LoadJson<CatTable>();
    if (!self || !table) co_return;
    const bool unlocked = PlayerDataSystem::Instance().IsUnlockedCat(self->ItemID);
    const std::string name = unlocked ? table->Icon(self->ItemID) : self->Unlock;
    std::shared_ptr<const engine::Sprite> sprite = co_await AtlasStation::Instance().GetSprite(eBundle::ResultSpriteAtlas, name);
    ElementItem* tile = self.Get();
    if (!tile) co_return;
    // The player data may have changed while the sprite loaded: the last answer wins.
    const bool nowUnlocked = PlayerDataSystem::Instance().IsUnlockedCat(tile->ItemID);
    if (nowUnlocked != unlocked) co_return;
    engine::Image* shown = unlocked ? tile->cat.Get() : tile->none.Get();
    if (shown && sprite) shown->SetSprite(sprite);
    if (engine::Image* c = tile->cat.Get()) c->GetNode().SetActive(unlocked);
    if (engine::Image* n = tile->none.Get()) n->GetNode().SetActive(!unlocked);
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
    const std::string id = ItemID;
    PopupDetail* detail = co_await UIStation::Canvas<PopupDetail>();
    if (!detail) co_return;
    detail->GUIBase::Show();
    detail->Refresh(id);
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
}

}  // namespace sudsy
