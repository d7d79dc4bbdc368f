#pragma once
// The instructions shown before each play: two pages shown in turn; time stands still until the
// player closes it, which starts the play.
#include <string_view>

#include "engine/core/Object.h"
#include "game/ui/GUIBase.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace sudsy {

class PopupTutorial final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupTutorial";
    std::string_view TypeName() const override { return kTypeName; }

    void Start() override;
    void Show() override;
    void Hide() override;
    void Close();
    void ShowType();
    void DelayButtonActive();
    void SetButtonActive(bool enabled);
    bool IsActivePage() const { return isActive; }

    engine::Ref<engine::Button> close;
    engine::Ref<engine::Node> type1;
    engine::Ref<engine::Node> type2;
    bool isActive = false;
    float delayTime = 1.5f;
};

}  // namespace sudsy
