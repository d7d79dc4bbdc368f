/*
 * Keeps a button's tint in step with its state: every change ends in ApplyTint, which picks one of
 * three colours, and a click reaches the callbacks only while the button is interactable and
 * enabled.
 */
#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
    // Otherwise a button disabled while held would come back in its pressed colour.
    isPressed_ = false;
    ApplyTint();
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable_) isPressed_ = false;
    ApplyTint();
}

Graphic* Button::TargetGraphic() const {
    // An explicit target wins; without a live one, a Graphic on the button's own node is used, if
    // there is one.
    if (Graphic* g = target_.Get()) return g;
    return NodePtr() ? GetNode().GetComponent<Graphic>() : nullptr;
}

void Button::SetTargetGraphic(Graphic* graphic) {
    target_ = graphic;
    ApplyTint();
}

void Button::SetColors(Color normal, Color pressed, Color disabled) {
    normal_ = normal;
    pressed_ = pressed;
    disabled_ = disabled;
    ApplyTint();
}

void Button::ApplyTint() {
    if (Graphic* g = TargetGraphic()) g->SetTint(!interactable_ ? disabled_ : isPressed_ ? pressed_ : normal_);
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!interactable_) return;
    isPressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    isPressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!interactable_ || !IsActiveAndEnabled()) return;
    onClick.Invoke();
}

}  // namespace engine
