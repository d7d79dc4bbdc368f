#pragma once
// The base of every popup: a component on the root of the popup's template. A popup is open
// while its node hangs directly under the station's enableCanvas and closed under
// disableCanvas; Show and Hide move it between the two.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace sudsy {

class AnimationCurveSO;

class GUIBase : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "GUIBase";
    GUIBase() = default;

    // The creation hook: remembers the popup's own node. Overrides call the base first.
    void Awake() override;

    virtual void Show();
    virtual void Hide();
    // The escape key while this popup is on top; nothing in the base.
    virtual void EscapeDo() {}

    bool IsOpen() const;
    bool IsFullScreen() const { return isFullScreen; }
    void SetFullScreen(bool fullScreen) { isFullScreen = fullScreen; }
    void SetAbleCanvas(engine::Node* enable, engine::Node* disable);

    // The easing asset: from the resource station's cache when it is there (it is once the
    // preload has run). Otherwise null for now, and a load is started whose result is kept for
    // the next opening; the main thread never waits.
    std::shared_ptr<sudsy::AnimationCurveSO> AnimationCurveSO();

    // The opening animation: `popup` grows from nothing to full scale in 0.5 s, eased by the
    // curve (linear while the curve is not there yet); `action` runs at the end.
    void ShowPopupScale(engine::Node* popup, std::function<void()> action = {});

    engine::Node* ThisRectTrans() const { return thisRectTrans.Get(); }
    engine::Node* EnableCanvas() const { return enableCanvas.Get(); }
    engine::Node* DisableCanvas() const { return disableCanvas.Get(); }

protected:
    engine::Ref<engine::Node> thisRectTrans;
    engine::Ref<engine::Node> enableCanvas;
    engine::Ref<engine::Node> disableCanvas;
    bool isFullScreen = true;
    std::shared_ptr<sudsy::AnimationCurveSO> animationCurve;
    std::function<void()> action;

private:
    bool curveRequested_ = false;
};

}  // namespace sudsy
