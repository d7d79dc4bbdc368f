#include "game/play/TapArea.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"
#include "game/core/UpdateSystem.h"
#include "game/play/Cat.h"
#include "game/stage/StageManager.h"
#include "game/ui/DpiSystem.h"
#include "game/ui/UIStation.h"

namespace sudsy {

namespace {
float GameTime() { return static_cast<float>(engine::Engine::Current().time().GameTime()); }
}  // namespace

void TapArea::Register(iTapAreaObserve* observe) {
    if (observe) tapObs.Add(observe);
}

void TapArea::UnRegister(iTapAreaObserve* observe) { tapObs.Remove(observe); }

void TapArea::NotifyTap() {
    tapObs.ForEach([](iTapAreaObserve& o) { o.Tap(); });
}

void TapArea::NotifyUnTap() {
    tapObs.ForEach([](iTapAreaObserve& o) { o.UnTap(); });
}

void TapArea::Press() {
    clickTime = GameTime();
    NotifyTap();
    isClick = true;
}

void TapArea::Release() {
    NotifyUnTap();
    isClick = false;
}

void TapArea::UpdateDPI(sDpiValue dpiValue) {
    if (engine::Node* n = thisTrans.Get()) {
        const float s = dpiValue.TapAreaSize;
        n->SetLocalScale({s, s, s});
    }
}

bool TapArea::IsEnable() { return Enabled(); }

void TapArea::UpdateDo() {
    // The space bar is a finger on a desktop: down presses, up releases. Like a finger it does
    // not reach the bath through a popup over it (under the pause popup the cat stands frozen).
    const engine::Input& input = engine::Engine::Current().input();
    if (input.GetKeyDown(engine::Key::Space) && !spaceHeld_ && !UIStation::HaveAnyPopupOpen()) {
        spaceHeld_ = true;
        Press();
    } else if (spaceHeld_ && (input.GetKeyUp(engine::Key::Space) || !input.GetKey(engine::Key::Space))) {
        spaceHeld_ = false;
        Release();
    }

    currentTime = GameTime();
    if (isClick && stageMgr && currentTime - clickTime >= stageMgr->Root().CatDelayTime()) {
        if (Cat* cat = stageMgr->GetCat()) cat->SetFirstCat();
    }
}

void TapArea::Awake() {
    if (!thisTrans) thisTrans = &GetNode();
    // Presses reach the area through the event system, which a scene without canvases lacks.
    engine::Engine::Current().Service<engine::EventSystem>();
    DpiSystem::Instance().Register(this);
    dpiRegistered_ = true;
}

void TapArea::Start() { UpdateSystem::Instance().AddToList(this); }

void TapArea::OnDestroy() {
    if (dpiRegistered_) DpiSystem::Instance().UnRegister(this);
    if (UpdateSystem::HasInstance()) UpdateSystem::Instance().RemoveFormList(this);
}

void TapArea::OnPointerDown(const engine::PointerEventData&) { Press(); }

void TapArea::OnPointerUp(const engine::PointerEventData&) { Release(); }

}  // namespace sudsy
