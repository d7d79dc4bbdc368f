#pragma once
// Base of the UI's visible elements (images, raw images, texts): a colour, a tint that widgets
// put on it (a pressed button), and whether it catches the pointer.
#include "engine/core/Component.h"
#include "engine/render/Targets.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class RenderDevice;

struct UiDrawContext {
    RenderDevice& device;
    Vec2 screen;
    float scaleFactor;  // of the root canvas
};

class Graphic : public Component, public IColorTarget {
public:
    void OnEnable() override;

    Color GetColor() const override { return color_; }
    void SetColor(Color color) override { color_ = color; }
    // The colour drawn: colour times tint.
    Color DrawColor() const { return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a}; }
    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    virtual void Draw(UiDrawContext& context, const UiPlacement& placement) = 0;

protected:
    Graphic() = default;
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
};

// Clips the drawing and the pointer hits of its node's children to its rectangle (the viewport
// of a scroll view).
class RectMask final : public Component {
public:
    std::string_view TypeName() const override { return "RectMask"; }
};

}  // namespace engine
