#pragma once
// A button: while interactable, a press tints its target graphic and a click (down and up on
// it) calls the click callbacks in the order they were added. A button that is not
// interactable, or whose component is disabled, still takes the press and does nothing.
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vec.h"

namespace engine {

class Graphic;

class Button final : public Component {
public:
    std::string_view TypeName() const override { return "Button"; }
    void OnEnable() override;
    void OnDisable() override;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);

    // Called in order on every click.
    Event<> onClick;

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    Color NormalColor() const { return normal_; }
    Color PressedColor() const { return pressed_; }
    Color DisabledColor() const { return disabled_; }
    void SetColors(Color normal, Color pressed, Color disabled);
    bool IsPressed() const { return isPressed_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

private:
    void ApplyTint();

    bool interactable_ = true;
    bool isPressed_ = false;
    Ref<Graphic> target_;
    Color normal_ = Color::White();
    Color pressed_{0.78f, 0.78f, 0.78f, 1};
    Color disabled_{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace engine
