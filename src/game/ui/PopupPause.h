#pragma once
// The pause popup: resume, back to the main screen, try again. The main screen opens it and
// stops time; resuming starts time again.
#include <string_view>

#include "engine/core/Object.h"
#include "game/ui/GUIBase.h"

namespace engine {
class Button;
}

namespace sudsy {

class PopupPause final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupPause";
    std::string_view TypeName() const override { return kTypeName; }

    void Start() override;
    void Show() override;
    void Hide() override;
    void Close();  // resume
    void BackMain();
    void TryAgain();
    void BackGameSound();

    engine::Ref<engine::Button> close;
    engine::Ref<engine::Button> backMain;
    engine::Ref<engine::Button> tryAgain;
};

}  // namespace sudsy
