/*
 * Feeds the debug overlay along two separate paths. While enabled, the component is in
 * UpdateSystem's list and watches for the save key in UpdateDo; the frame-rate text comes from a
 * routine that lasts as long as its label is enabled. OnDestroy stops both.
 */
#include "game/ui/Debugger.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "engine/ui/Text.h"
#include "game/core/UpdateSystem.h"
#include "game/data/PlayerDataSystem.h"

namespace sudsy {

void Debugger::Awake() {
    if (!HasInstance()) SetInstance(this);
    // The label shows only when cheating is allowed, and then from the start.
    if (engine::Text* t = TextFPS.Get()) {
        // ShowFPS toggles, so the label must be off first for the call below to turn it on.
        t->SetEnabled(false);
        if (cancheat) ShowFPS();
    }
}

void Debugger::OnEnable() {
    if (listed_) return;
    UpdateSystem::Instance().AddToList(this);
    listed_ = true;
}

void Debugger::OnDisable() {
    // OnDestroy calls this again after a normal disable; listed_ prevents a second removal.
    if (listed_ && UpdateSystem::HasInstance()) UpdateSystem::Instance().RemoveFormList(this);
    listed_ = false;
}

void Debugger::OnDestroy() {
    fpsRefresh_.Dispose();
    OnDisable();
}

bool Debugger::IsActive() { return GetNode().ActiveInHierarchy(); }

void Debugger::ShowFPS() {
    if (!cancheat) return;
    engine::Text* t = TextFPS.Get();
    if (!t) return;
    t->SetEnabled(!t->Enabled());
    if (t->Enabled()) StartFPSRefresh();
}

void Debugger::StartFPSRefresh() {
    // Ends the previous routine first, since switching the label off and on within one wait would
    // otherwise leave two running.
    fpsRefresh_.Dispose();
    engine::Ref<Debugger> self(this);
    fpsRefresh_ = engine::Engine::Current().scheduler().StartRoutine([self]() -> engine::Task<void> {
        while (self && self->TextFPS && self->TextFPS->Enabled()) {
            self->TextFPS->SetText(fmt::format("{:.2f}", static_cast<double>(FramesPerSecond::GetUnscaledFPS())));
            co_await engine::WaitRealSeconds(0.1);
        }
    });
}

void Debugger::UpdateDo() {
    if (!engine::Engine::Current().input().GetKeyDown(engine::Key::S)) return;
    engine::LogInfo("Save()");
    PlayerDataSystem::Instance().Save();
}

}  // namespace sudsy
