#pragma once
// The screen blocker shown while a rewarded ad is fetched; the only popup the back key hides.
#include <string_view>

#include "engine/core/Object.h"
#include "game/ui/GUIBase.h"

namespace engine {
class RawImage;
class Image;
}  // namespace engine

namespace sudsy {

class PopupLoading final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupLoading";
    std::string_view TypeName() const override { return kTypeName; }

    void Show() override;
    // Blocks input without being seen.
    void ShowClear();
    void EscapeDo() override;

    engine::Ref<engine::RawImage> RawImageBlock;
    engine::Ref<engine::Image> ImageLoading;

private:
    void Spin();
    bool spinning_ = false;
};

}  // namespace sudsy
