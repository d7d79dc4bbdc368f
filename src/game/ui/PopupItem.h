#pragma once
// The cat collection: every cat of the cat table as a tile, in table order, in a scrolling
// list, with the best score. It only shows what the player data holds.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec.h"
#include "engine/task/Disposable.h"
#include "engine/task/Task.h"
#include "game/data/CatTable.h"
#include "game/data/GetNewCatManager.h"
#include "game/ui/GUIBase.h"
#include "game/ui/IDpiObserver.h"

namespace engine {
class Button;
class Node;
class ScrollRect;
class Text;
}  // namespace engine

namespace sudsy {

class ElementItem;

class PopupItem final : public GUIBase, public IDpiObserver, public GetNewCatManager::iProgressObserver {
public:
    static constexpr std::string_view kTypeName = "PopupItem";
    std::string_view TypeName() const override { return kTypeName; }

    PopupItem();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;
    void Close();
    void Notified(int64_t progress) override;
    void UpdateDPI(sDpiValue value) override;

    engine::Ref<engine::Button> close;
    engine::Ref<engine::Text> maxScore;
    engine::Ref<engine::Node> thisTrans;
    engine::Ref<engine::ScrollRect> scrollRect;
    std::vector<engine::Ref<ElementItem>> ResultList;
    std::unique_ptr<CatTable> catTable;
    engine::Ref<engine::Node> scrollTrans;

    // The grid the tiles are laid out in (template data): columns, cell size, gap, top margin.
    int columns = 3;
    engine::Vec2 cellSize{300, 340};
    engine::Vec2 spacing{30, 30};
    float padding = 30;

    bool ListBuilt() const { return listBuilt_; }

private:
    void Refresh();
    void SetTextFont();
    void SetRectView();
    void ScrollRectType(int type);
    engine::Task<void> BuildItemList();
    void UnlockedCat();
    void PlaceTile(engine::Node& tile, size_t index);
    static void FitIntoFrame(const engine::Node& view, engine::Vec2& size, engine::Vec2& pos);

    engine::Disposable rectView_;
    bool registeredDpi_ = false;
    bool registeredProgress_ = false;
    bool listBuilt_ = false;
};

}  // namespace sudsy
