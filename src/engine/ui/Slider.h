#pragma once
// A horizontal slider: a value kept inside [minValue, maxValue] (whole numbers if asked), shown
// by its fill rectangle, whose right anchor follows the value, and an optional handle. While
// interactable, pressing or dragging along it sets the value.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Node;

class Slider final : public Component, public IDragHandler {
public:
    std::string_view TypeName() const override { return "Slider"; }
    void OnEnable() override { UpdateVisuals(); }

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    float Value() const { return value_; }
    // Clamps (and rounds for whole numbers); tells onValueChanged when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as 0..1 of the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool i) { interactable_ = i; }

    Node* FillRect() const { return fill_.Get(); }
    void SetFillRect(Node* fill);
    Node* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(Node* handle);

    Event<float> onValueChanged;

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    bool DragsAtOnce() const override { return true; }

private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);

    float min_ = 0, max_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    Ref<Node> fill_, handle_;
};

}  // namespace engine
