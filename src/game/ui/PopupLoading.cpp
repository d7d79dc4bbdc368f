/*
 * Covers the screen in one of two looks, dimmed with a turning mark or fully transparent, and lets
 * the back key hide either. The turning is a chain of one-second tweens in which each completion
 * starts the next for as long as the popup is open.
 */
#include "game/ui/PopupLoading.h"

#include "engine/anim/Tween.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "game/util/Common.h"

namespace sudsy {

void PopupLoading::Show() {
    GUIBase::Show();
    if (engine::RawImage* block = RawImageBlock.Get()) block->SetColor(Common::HexToColor("00000080"));
    if (engine::Image* mark = ImageLoading.Get()) mark->SetColor(engine::Color::White());
    Spin();
}

// The mark turns once a second while the popup is open.
void PopupLoading::Spin() {
    engine::Image* mark = ImageLoading.Get();
    // Reopened before the last turn has ended, the popup returns here: that turn's completion
    // finds it open and carries on, so two tweens do not fight over the angle.
    if (!mark || spinning_) return;
    spinning_ = true;
    engine::Ref<engine::Node> node(mark->NodePtr());
    engine::Ref<PopupLoading> self(this);
    engine::Tweens::Get()
        .Float(0, -360, 1.0f, [node](float angle) {
            if (node) node->SetLocalRotation(angle);
        }, this)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (!self) return;
            self->spinning_ = false;
            if (self->IsOpen()) self->Spin();
        });
}

void PopupLoading::ShowClear() {
    GUIBase::Show();
    if (engine::RawImage* block = RawImageBlock.Get()) block->SetColor({0, 0, 0, 0});
    if (engine::Image* mark = ImageLoading.Get()) mark->SetColor({1, 1, 1, 0});
}

void PopupLoading::EscapeDo() { Hide(); }

}  // namespace sudsy
