/*
 * Mirrors the running score and blood on screen, listening to the stage manager from Start until
 * OnDestroy.
 */
#include "game/ui/CanvasPlay.h"

#include <fmt/format.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/stage/StageManager.h"

namespace sudsy {

void CanvasPlay::Start() {
    if (GameSystem::HasInstance()) GameSystem::StageMgr().Register(this);
}

void CanvasPlay::OnDestroy() {
    if (GameSystem::HasInstance()) GameSystem::StageMgr().UnRegister(this);
}

void CanvasPlay::Show(bool enabled) {
    if (engine::Canvas* c = canvas.Get()) c->SetEnabled(enabled);
}

void CanvasPlay::NotifiedScore(int32_t score) {
    if (engine::Text* t = scoreText.Get()) t->SetText(fmt::format("{0}", score));
}

// Blood 100 gives 0, 75 gives 0.25 and 0 gives 1. The test against 99 keeps 120 from giving a
// negative value.
void CanvasPlay::NotifiedBlood(int32_t blood) {
    engine::Slider* bar = catBar.Get();
    if (!bar) return;
    // Full blood shows an empty bar; the bar fills as blood is lost.
    bar->SetValue(blood > 99 ? 0.0f : 1.0f - static_cast<float>(blood) / 100.0f);
}

}  // namespace sudsy
