/*
 * Shows a pooled label's word, moves it upward and gives it back to the pool. Show starts the text
 * routine and the tween side by side; the tween's end leads to RecoverTape, so a paused label
 * stays out until it is resumed.
 */
#include "game/play/HitResult.h"

#include <fmt/format.h>

#include "engine/anim/Tween.h"
#include "engine/core/Node.h"
#include "engine/render/TextRenderer.h"
#include "game/assets/PoolSystem.h"
#include "game/assets/ResourceStation.h"
#include "game/assets/ePrefabName.h"
#include "game/data/LocalizationTable.h"
#include "game/play/PlayEnums.h"

namespace sudsy {

HitResult::HitResult() : thisName(EnumName(ePrefabName::HitResult)) {}

std::string HitResult::Words(bool isTap, bool isTrigger) {
    // Both flags are needed for Successful; the other three combinations give Missing.
    const eHitResult word = isTap && isTrigger ? eHitResult::Successful : eHitResult::Missing;
    return fmt::format("{0}!!", EnumName(word));
}

void HitResult::Show(bool isTap, bool isTrigger) {
    StartRoutine([this, isTap, isTrigger]() { return SetText(isTap, isTrigger); });
    // thisTrans is filled in Start, which may not have run yet on a label just created.
    engine::Node& n = thisTrans ? *thisTrans : GetNode();
    engine::Ref<HitResult> self(this);
    engine::Tweens::Get().LocalMoveY(n, 10, 2).SetId(thisName).OnComplete([self] {
        if (HitResult* h = self.Get()) h->RecoverTape();
    });
}

engine::Task<void> HitResult::SetText(bool isTap, bool isTrigger) {
    // Set before the font is awaited, so the word does not wait for it.
    if (engine::TextRenderer* t = hitText.Get()) t->SetText(Words(isTap, isTrigger));
    auto font = co_await ResourceStation::LoadTMPFont(LocalizationTable::TMPDefaultFont());
    // Looked up again because the renderer may have gone during the wait. Without a font the label
    // keeps the one it has.
    if (engine::TextRenderer* t = hitText.Get(); t && font) t->SetFont(std::move(font));
}

void HitResult::StopAnime() { engine::Tweens::Get().Pause(thisName); }

void HitResult::ContinuePlayAnime() { engine::Tweens::Get().Resume(thisName); }

void HitResult::RecoverTape() { PoolSystem::Instance().Recover(&GetNode(), true); }

void HitResult::Awake() {
    if (!hitText) hitText = GetNode().GetComponent<engine::TextRenderer>();
}

void HitResult::Start() { thisTrans = &GetNode(); }

}  // namespace sudsy
