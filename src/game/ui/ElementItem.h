#pragma once
// One tile of the cat collection: the cat's picture, name and how it was earned when the
// player holds the cat, the placeholder alone otherwise. A tap on a held cat opens its detail.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace sudsy {

class ElementItem final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ElementItem";
    std::string_view TypeName() const override { return kTypeName; }

    void Start() override;

    void SetData(std::string itemID);
    // Refreshes the tile from the player data; it unlocks nothing.
    void UnlockCat();
    void EnableDetailButton(bool active);

    engine::Ref<engine::Button> openDetail;
    engine::Ref<engine::Image> cat;
    engine::Ref<engine::Image> none;
    engine::Ref<engine::Text> catName;
    engine::Ref<engine::Text> catWay;
    std::string ItemID;
    std::string Unlock = "IconQuest";

private:
    void OpenDetail();
    engine::Task<void> UnlockCatAsync();
    engine::Task<void> OpenDetailAsync();
};

}  // namespace sudsy
