#pragma once
// A vertical scroll view: its content node moves up and down inside the viewport (the scroll
// view's own node unless another is set) when dragged or wheeled.
//   Clamped:      the content never leaves the viewport's bounds.
//   Elastic:      it may be pulled past them, with growing resistance, and springs back over
//                 `elasticity` seconds once released.
//   Unrestricted: it goes wherever it is dragged.
// A released drag keeps its speed and slows down (inertia). Runs in real time, so it scrolls
// while the game's time stands still.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Disposable.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class ScrollRect final : public Component, public IDragHandler, public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    std::string_view TypeName() const override { return "ScrollRect"; }
    void OnEnable() override;
    void OnDisable() override;

    Node* Content() const { return content_.Get(); }
    void SetContent(Node* content) { content_ = content; }
    Node* Viewport() const { return viewport_.Get() ? viewport_.Get() : NodePtr(); }
    void SetViewport(Node* viewport) { viewport_ = viewport; }
    MovementType GetMovementType() const { return movement_; }
    void SetMovementType(MovementType type) { movement_ = type; }
    float Elasticity() const { return elasticity_; }
    void SetElasticity(float seconds) { elasticity_ = seconds > 0 ? seconds : elasticity_; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool inertia) { inertia_ = inertia; }
    float DecelerationRate() const { return deceleration_; }
    void SetDecelerationRate(float rate) { deceleration_ = rate; }
    // Reference pixels per wheel step.
    float ScrollSensitivity() const { return sensitivity_; }
    void SetScrollSensitivity(float px) { sensitivity_ = px; }
    float Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = 0; }

    // 1 at the top of the content, 0 at the bottom.
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float t);
    // How far the content lies past the viewport's bounds (0 inside them), in reference pixels.
    float OutOfBounds();

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

    // One step of the motion (called every frame; public for tests).
    void Step(float dt);

private:
    struct Bounds {
        float min = 0, max = 0;
    };
    bool Measure(Bounds& view, Bounds& content, UiPlacement& viewport);
    // How much the content must move (at `delta` from where it is) to come back inside.
    float Offset(float delta);
    float ContentY() const;
    void SetContentY(float y);
    float PointerLocalY(Vec2 screen);

    Ref<Node> content_, viewport_;
    MovementType movement_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    float sensitivity_ = 60;
    float velocity_ = 0;
    bool dragging_ = false;
    float dragStartContent_ = 0, dragStartPointer_ = 0, prevY_ = 0;
    Disposable frames_;
};

}  // namespace engine
