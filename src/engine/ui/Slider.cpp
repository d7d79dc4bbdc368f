/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle node.
 * Presses and drags both go through SetFromPointer, which turns the pointer's place across the
 * area into a 0 to 1 share. Stored values pass through Clamp, and UpdateVisuals rewrites the
 * anchors from NormalizedValue.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/RectLayout.h"

namespace engine {

float Slider::Clamp(float v) const {
    // NaN would pass through std::clamp unchanged. The bounds are sorted next because std::clamp
    // needs them in order, while a range may run backwards.
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    if (wholeNumbers_) {
        min_ = std::round(min_);
        max_ = std::round(max_);
    }
    SetValue(value_);
    // SetValue returns early when the value stays the same, yet its share may change: 5 goes from
    // 0.5 to 0.25 when 0..10 becomes 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    SetRange(min_, max_);
}

void Slider::SetValue(float value) {
    const float v = Clamp(value);
    // Listeners hear only real changes, and one that sets the same value again does not loop.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamp(value);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero. A reversed one works: 7 in 10..0 gives 0.3.
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetFillRect(Node* fill) {
    fill_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(Node* handle) {
    handle_ = handle;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (Node* fill = fill_.Get()) {
        RectTransform& rt = fill->AddRect();
        rt.anchorMin.x = 0;
        rt.anchorMax.x = t;
    }
    if (Node* handle = handle_.Get()) {
        RectTransform& rt = handle->AddRect();
        // Equal anchors pin the handle to a point, whereas the fill stretches from 0 to t.
        rt.anchorMin.x = rt.anchorMax.x = t;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    if (!interactable_) return;
    // The fill's parent is the area the value runs across; without a fill, the slider itself.
    Node* area = fill_.Get() && fill_->Parent() ? fill_->Parent() : NodePtr();
    UiPlacement p;
    if (!area || !ComputePlacement(*area, Engine::Current().platform().ScreenSize(), p)) return;
    Vec2 local;
    if (!p.ScreenToLocal(screen, local) || p.rect.Width() <= 0) return;
    // Pointers beyond the ends stick to them; 50 into a 200-wide area gives 0.25.
    SetNormalizedValue(std::clamp((local.x - p.rect.xMin) / p.rect.Width(), 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEventData& data) { SetFromPointer(data.position); }

void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.position); }

}  // namespace engine
