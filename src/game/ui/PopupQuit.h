#pragma once
// Quit the game or stay; offered by the back key on the main screen. Quitting saves first.
#include <string_view>

#include "engine/core/Object.h"
#include "game/ui/GUIBase.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace sudsy {

class PopupQuit final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupQuit";
    std::string_view TypeName() const override { return kTypeName; }

    void Start() override;
    void Show() override;
    void Hide() override;
    void Quit();
    void Close();

    engine::Ref<engine::Node> QuitGroup;
    engine::Ref<engine::Button> ButtonQuit;
    engine::Ref<engine::Button> ButtonClose;
};

}  // namespace sudsy
