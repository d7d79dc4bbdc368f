/*
 * Runs the cat collection popup: a scrolling grid of tiles, the best score and a list area fitted
 * to the screen. Awake registers for layout records and Start for score progress, and Start also
 * builds the grid once, one tile at a time. Each Show then refreshes the tiles that exist, resets
 * the scrolling and switches the music; Close stops the scroll timer and switches the music again.
 * OnDestroy removes the registrations that were made.
 */
#include "game/ui/PopupItem.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/assets/PoolSystem.h"
#include "game/assets/ResourceStation.h"
#include "game/audio/MusicSystem.h"
#include "game/core/GameSystem.h"
#include "game/data/LocalizationTable.h"
#include "game/ui/DpiSystem.h"
#include "game/ui/ElementItem.h"
#include "game/util/Common.h"

namespace sudsy {

PopupItem::PopupItem() : catTable(std::make_unique<CatTable>()) {}

void PopupItem::Awake() {
    GUIBase::Awake();
    // Has to be set before Register, which calls UpdateDPI at once; with no view that call would
    // do nothing.
    if (engine::ScrollRect* s = scrollRect.Get()) scrollTrans = &s->GetNode();
    DpiSystem::Instance().Register(this);
    registeredDpi_ = true;
}

void PopupItem::Start() {
    engine::Ref<PopupItem> self(this);
    if (engine::Button* b = close.Get()) b->onClick.Add([self] {
        if (self) self->Close();
    });
    if (GameSystem::HasInstance()) {
        GameSystem::GetNewCatMgr().Register(eGetWay::MaxScore, this);
        registeredProgress_ = true;
    }
    BuildItemList();
    SetTextFont();
}

void PopupItem::OnDestroy() {
    rectView_.Dispose();
    // The singleton may already be gone at teardown, and the flag limits the removal to a
    // registration that was made.
    if (registeredDpi_ && DpiSystem::HasInstance()) DpiSystem::Instance().UnRegister(this);
    if (registeredProgress_ && GameSystem::HasInstance()) GameSystem::GetNewCatMgr().UnRegister(eGetWay::MaxScore, this);
}

void PopupItem::UpdateDPI(sDpiValue value) {
    engine::Node* view = scrollTrans.Get();
    if (!view) return;
    engine::Vec2 size{value.ItemScrollViewSize.x, value.ItemScrollViewSize.y};
    engine::Vec2 pos{value.ItemScrollViewPos.x, value.ItemScrollViewPos.y};
    FitIntoFrame(*view, size, pos);
    if (engine::RectTransform* r = view->Rect()) r->sizeDelta = size;
    view->SetLocalPosition({pos.x, pos.y, 0});
}

// A screen class spans a range of heights: on the shorter screens of a class its list would
// reach over the best score or the close button, so it keeps to its frame's height there.
void PopupItem::FitIntoFrame(const engine::Node& view, engine::Vec2& size, engine::Vec2& pos) {
    const engine::Node* frame = view.Parent();
    const engine::RectTransform* r = view.Rect();
    // The sums below measure pos.y from the frame's middle and half the height either way, which
    // holds only for middle anchors and a middle pivot. Any other setup keeps the record's values.
    if (!frame || !r || r->anchorMin.y != 0.5f || r->anchorMax.y != 0.5f || r->pivot.y != 0.5f) return;
    engine::UiPlacement placement;
    if (!engine::ComputePlacement(*frame, engine::Engine::Current().platform().ScreenSize(), placement)) return;
    const engine::UiRect box = placement.rect;
    const float centre = box.Center().y;
    // For a frame from 0 to 1600 the centre is 800. A height of 1500 at -150 would span -100 to
    // 1400; the bottom is cut to 0, which leaves a height of 1400 and a pos.y of -100.
    const float top = std::min(centre + pos.y + size.y / 2, box.yMax);
    const float bottom = std::max(centre + pos.y - size.y / 2, box.yMin);
    if (top <= bottom) return;
    size.y = top - bottom;
    pos.y = (top + bottom) / 2 - centre;
}

void PopupItem::Notified(int64_t progress) {
    if (engine::Text* t = maxScore.Get()) t->SetText(fmt::format("{0}", progress));
}

void PopupItem::SetTextFont() {
    engine::Ref<PopupItem> self(this);
    [](engine::Ref<PopupItem> self) -> engine::Task<void> {
        std::shared_ptr<engine::Font> font;
        try {
            font = co_await ResourceStation::LoadAsset<engine::Font>(eBundle::Font, LocalizationTable::DefaultFont(), ".ttf");
        } catch (const engine::Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            engine::LogError(fmt::format("The font '{}' cannot be loaded: {}", LocalizationTable::DefaultFont(), e.what()));
        }
        if (!self || !font) co_return;
        if (engine::Text* t = self->maxScore.Get()) t->SetFont(font);
    }(self);
}

// Once, on the first frame; tiles are never removed, so the order on screen is the table's.
engine::Task<void> PopupItem::BuildItemList() {
    engine::Ref<PopupItem> self(this);
    std::shared_ptr<CatTable> table = co_await ResourceStation::LoadJson<CatTable>();
    if (!self || !table) co_return;
    const auto list = table->GetListID();
    if (!list) co_return;
    const std::vector<std::string> ids = *list;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Looked up afresh on each side of the wait, as the popup may be destroyed while a tile
        // loads.
        PopupItem* popup = self.Get();
        if (!popup) co_return;
        ElementItem* tile =
            co_await PoolSystem::Instance().Get<ElementItem>(eBundle::Element, "ElementItem", ".prefab", popup->thisTrans.Get());
        popup = self.Get();
        if (!popup) co_return;
        if (!tile) {
            engine::LogError(fmt::format("PopupItem: no tile for the cat '{}'", ids[i]));
            continue;
        }
        // The slot is the number of tiles placed so far, not i, so a cat without a tile leaves no
        // gap. The list must grow only after this call.
        popup->PlaceTile(tile->GetNode(), popup->ResultList.size());
        popup->ResultList.emplace_back(tile);
        tile->SetData(ids[i]);
    }
    if (PopupItem* popup = self.Get()) popup->listBuilt_ = true;
}

// Tiles fill rows from the top; the content grows to hold them all so the view can scroll.
void PopupItem::PlaceTile(engine::Node& tile, size_t index) {
    const int cols = columns > 0 ? columns : 1;
    // With 3 columns, index 4 is column 1 of row 1.
    const size_t col = index % static_cast<size_t>(cols), row = index / static_cast<size_t>(cols);
    if (engine::RectTransform* r = tile.Rect()) {
        r->anchorMin = r->anchorMax = {0.5f, 1.0f};
        r->pivot = {0.5f, 0.5f};
        r->sizeDelta = {cellSize.x, cellSize.y};
    }
    const float rowWidth = cols * cellSize.x + (cols - 1) * spacing.x;
    // For 3 cells 300 wide and 20 apart the row is 940 wide, which puts the cell centres at -320,
    // 0 and 320.
    const float x = -rowWidth / 2 + cellSize.x / 2 + static_cast<float>(col) * (cellSize.x + spacing.x);
    const float y = -padding - cellSize.y / 2 - static_cast<float>(row) * (cellSize.y + spacing.y);
    tile.SetLocalPosition({x, y, 0});
    tile.SetLocalScale({1, 1, 1});
    if (engine::Node* content = thisTrans.Get())
        if (engine::RectTransform* r = content->Rect()) {
            const float rows = static_cast<float>(row + 1);
            // The height follows the row of this tile alone, so tiles must be placed in rising
            // index order or the content shrinks. Two rows of 400 with spacing 20 and padding 10
            // need 840.
            r->sizeDelta.y = 2 * padding + rows * cellSize.y + (rows - 1) * spacing.y;
        }
}

void PopupItem::Show() {
    GUIBase::Show();
    Refresh();
}

void PopupItem::Refresh() {
    UnlockedCat();
    SetRectView();
    MusicSystem::Instance().PlayBGM(BGMName::Result, true);
}

// Tiles not yet built need no call here: SetData refreshes each one when BuildItemList adds it.
void PopupItem::UnlockedCat() {
    for (auto& tile : ResultList)
        if (ElementItem* t = tile.Get()) t->UnlockCat();
}

// Clamped for a moment after each opening so the list starts in place, elastic afterwards.
void PopupItem::SetRectView() {
    ScrollRectType(static_cast<int>(engine::ScrollRect::MovementType::Clamped));
    // Stops the timer of an earlier opening, which could otherwise make the list elastic before
    // this opening's 0.1 s are over.
    rectView_.Dispose();
    engine::Ref<PopupItem> self(this);
    rectView_ = engine::Engine::Current().scheduler().StartRoutine([self]() -> engine::Task<void> {
        co_await engine::WaitRealSeconds(0.1);
        if (self) self->ScrollRectType(static_cast<int>(engine::ScrollRect::MovementType::Elastic));
    });
}

void PopupItem::ScrollRectType(int type) {
    if (engine::ScrollRect* s = scrollRect.Get()) s->SetMovementType(static_cast<engine::ScrollRect::MovementType>(type));
}

void PopupItem::Close() {
    // Stopped first so that it cannot turn the list elastic after the clamp below.
    rectView_.Dispose();
    Hide();
    MusicSystem::Instance().PlaySound(SoundName::ButtonNo);
    ScrollRectType(static_cast<int>(engine::ScrollRect::MovementType::Clamped));
    MusicSystem::Instance().PlayBGM(BGMName::BGM2, true);
}

void PopupItem::Hide() { GUIBase::Hide(); }

}  // namespace sudsy
