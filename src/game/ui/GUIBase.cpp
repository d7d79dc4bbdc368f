/*
 * Opens and closes a popup by moving its node between two parent nodes, and animates the opening.
 * Awake must have stored the node first, or Show and Hide return without effect. SetAbleCanvas
 * supplies the parents; without them the node stays where it hangs and IsOpen is false. Show turns
 * the music's volume-down state on and Hide turns it off.
 */
#include "game/ui/GUIBase.h"

#include "engine/anim/Tween.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/assets/ResourceStation.h"
#include "game/audio/MusicSystem.h"
#include "game/ui/AnimationCurveSO.h"

namespace sudsy {

namespace {
constexpr float kPopupScaleSeconds = 0.5f;
}

void GUIBase::Awake() { thisRectTrans = NodePtr(); }

bool GUIBase::IsOpen() const {
    engine::Node* self = thisRectTrans.Get();
    return self && enableCanvas && self->Parent() == enableCanvas.Get();
}

void GUIBase::SetAbleCanvas(engine::Node* enable, engine::Node* disable) {
    enableCanvas = enable;
    disableCanvas = disable;
}

void GUIBase::Show() {
    engine::Node* self = thisRectTrans.Get();
    if (!self) return;
    if (enableCanvas) self->SetParent(enableCanvas.Get(), false);
    self->SetAsLastSibling();
    self->SetLocalPosition({0, 0, 0});
    // Needed because Hide leaves the node at scale zero.
    self->SetLocalScale({1, 1, 1});
    MusicSystem::Instance().SetVolumeDown(true);
}

void GUIBase::Hide() {
    engine::Node* self = thisRectTrans.Get();
    if (!self) return;
    if (disableCanvas) self->SetParent(disableCanvas.Get(), false);
    self->SetLocalPosition({0, 0, 0});
    self->SetLocalScale({0, 0, 0});
    MusicSystem::Instance().SetVolumeDown(false);
}

std::shared_ptr<AnimationCurveSO> GUIBase::AnimationCurveSO() {
    if (animationCurve) return animationCurve;
    if (curveRequested_) return nullptr;  // a load is under way
    curveRequested_ = true;
    // Answered at once from the cache after the preload; otherwise finished later, and kept.
    engine::Ref<GUIBase> self(this);
    // Takes self as a parameter, not a capture: parameters are copied into the coroutine, while
    // captures would die with this lambda when the function returns.
    auto load = [](engine::Ref<GUIBase> self) -> engine::Task<void> {
        std::shared_ptr<engine::DataAsset> asset;
        try {
            asset = co_await ResourceStation::LoadAsset<engine::DataAsset>(eBundle::ScriptableObject, "AnimationCurve",
                                                                             ".asset");
        } catch (const engine::Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            engine::LogError(fmt::format("The popup curve cannot be loaded: {}", e.what()));
        }
        GUIBase* popup = self.Get();
        if (!popup) co_return;
        popup->animationCurve = asset ? AnimationCurveSO::FromAsset(*asset) : nullptr;
        // After a success the flag stays set, and the stored curve answers later calls before it
        // is read.
        if (!popup->animationCurve) popup->curveRequested_ = false;  // try again next time
    };
    load(self);
    // Not null if the load finished within the call.
    return animationCurve;
}

void GUIBase::ShowPopupScale(engine::Node* popup, std::function<void()> callback) {
    if (!popup) return;
    popup->SetLocalScale({0, 0, 0});
    engine::Tween tween = engine::Tweens::Get().LocalScale(*popup, {1, 1, 1}, kPopupScaleSeconds);
    std::shared_ptr<sudsy::AnimationCurveSO> curve = AnimationCurveSO();
    // A curve that arrives after this point does not alter the running tween; it serves the next
    // opening.
    if (curve && curve->PopupScale) tween.SetEase(curve->PopupScale);
    else tween.SetEase(engine::Ease::Linear);
    // This has to come before the move below, which may leave callback empty.
    if (callback) tween.OnComplete(callback);
    action = std::move(callback);
}

}  // namespace sudsy
