#pragma once
// The transition played when a play starts; it closes itself delayTime seconds after it shows.
#include <string_view>

#include "engine/core/Object.h"
#include "game/ui/GUIBase.h"

namespace engine {
class Animator;
}

namespace sudsy {

class PopupStartAnimation final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupStartAnimation";
    std::string_view TypeName() const override { return kTypeName; }

    void Show() override;
    void Hide() override;
    void Close();  // schedules the hide
    void PlayAnime();

    engine::Ref<engine::Animator> startAnime;
    static constexpr float delayTime = 2.5f;
};

}  // namespace sudsy
