#include "game/ui/PopupLoading.h"

#include "engine/ui/Image.h"
#include "game/util/Common.h"

namespace sudsy {

void PopupLoading::Show() {
    GUIBase::Show();
    if (engine::RawImage* block = RawImageBlock.Get()) block->SetColor(Common::HexToColor("00000080"));
    if (engine::Image* mark = ImageLoading.Get()) mark->SetColor(engine::Color::White());
}

void PopupLoading::ShowClear() {
    GUIBase::Show();
    if (engine::RawImage* block = RawImageBlock.Get()) block->SetColor({0, 0, 0, 0});
    if (engine::Image* mark = ImageLoading.Get()) mark->SetColor({1, 1, 1, 0});
}

void PopupLoading::EscapeDo() { Hide(); }

}  // namespace sudsy
