#pragma once
// One cat large, with its localised name and description; a tap anywhere on the backdrop
// closes it back to the collection.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/ui/GUIBase.h"

namespace engine {
class Button;
class Image;
class Node;
class RawImage;
class Text;
}  // namespace engine

namespace sudsy {

class PopupDetail final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupDetail";
    std::string_view TypeName() const override { return kTypeName; }

    void Start() override;
    void Show(const std::string& ID);
    using GUIBase::Show;
    void Hide() override;
    void Close(engine::Node* node);

    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::Image> cat;
    engine::Ref<engine::Text> catName;
    engine::Ref<engine::Text> catInfo;
    // The backdrop's tap area (a button on the rawImage's node) and the panel that pops open.
    engine::Ref<engine::Button> rawImageButton;
    engine::Ref<engine::Node> popupGroup;

    const std::string& ShownID() const { return shownID_; }

private:
    friend class ElementItem;
    void Refresh(const std::string& ID);
    engine::Task<void> RefreshAsync(std::string ID);
    std::string shownID_;
};

}  // namespace sudsy
