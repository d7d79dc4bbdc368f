/*
 * Moves a content node vertically in answer to drags, the wheel and its own speed. Measure puts
 * viewport and content into one space, and Offset derives from it the correction that brings the
 * content back in bounds. The pointer callbacks set the position directly, while Step runs each
 * frame: during a drag it samples the speed, and afterwards it springs or coasts with it. Both
 * share velocity_ and dragging_, so OnBeginDrag must come before OnDrag, and OnEndDrag must come
 * before Step moves anything.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

// Past the bounds, the content follows the pointer less and less, never more than a viewport.
float Resist(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // Pulled 100 past a 400-high viewport, the content moves about 48: (1 - 1 / 1.1375) * 400. The
    // sign of `over` is kept.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target`, reaching it in about `time` seconds.
float SpringTo(float current, float target, float& velocity, float time, float dt) {
    const float omega = 2 / std::max(0.0001f, time);
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Having passed the target, it stops there with no speed left, so the spring cannot swing to
    // the other side.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

void ScrollRect::OnEnable() {
    // The callback captures `this`, so OnDisable disposes of frames_; it also clears the drag and
    // speed, and the view is at rest when enabled again.
    frames_ = Engine::Current().scheduler().EveryFrame(
        [this](int64_t) { Step(Engine::Current().time().UnscaledDeltaTime()); });
}

void ScrollRect::OnDisable() {
    frames_.Dispose();
    dragging_ = false;
    velocity_ = 0;
}

float ScrollRect::ContentY() const { return content_ ? content_->LocalPosition().y : 0; }

void ScrollRect::SetContentY(float y) {
    if (Node* c = content_.Get()) {
        Vec3 p = c->LocalPosition();
        p.y = y;
        c->SetLocalPosition(p);
    }
}

// False when the content is unset, either node is not under a canvas, or the viewport is scaled to
// nothing. Callers then treat the content as in bounds or leave it where it is.
bool ScrollRect::Measure(Bounds& view, Bounds& content, UiPlacement& viewport) {
    Node* c = content_.Get();
    Node* v = Viewport();
    if (!c || !v || !ComputePlacement(*v, Engine::Current().platform().ScreenSize(), viewport)) return false;
    view = {viewport.rect.yMin, viewport.rect.yMax};
    // The content's box in the viewport's own space, wherever it hangs below it.
    UiPlacement cp;
    Affine2D toViewport;
    if (!ComputePlacement(*c, Engine::Current().platform().ScreenSize(), cp) || !viewport.toScreen.Inverse(toViewport))
        return false;
    Vec2 corners[4];
    cp.ScreenCorners(corners);
    for (auto& k : corners) k = toViewport.Apply(k);
    // All four corners count, because a rotated content node has its extremes at other corners.
    content.min = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    content.max = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    return true;
}

// The shift is tested on measured bounds without moving the node. Positive results move the
// content up, negative ones down.
float ScrollRect::Offset(float delta) {
    if (movement_ == MovementType::Unrestricted) return 0;
    Bounds view, content;
    UiPlacement vp;
    if (!Measure(view, content, vp)) return 0;
    content.min += delta;
    content.max += delta;
    // Content shorter than the viewport keeps to the viewport's top.
    const float excess = (view.max - view.min) - (content.max - content.min);
    // With a 400 viewport and 100 of content, the bottom is lowered by 300, so both checks pass
    // only when the tops meet.
    if (excess > 0) content.min -= excess;
    if (content.max < view.max) return view.max - content.max;
    if (content.min > view.min) return view.min - content.min;
    return 0;
}

// Same tests as Offset(0), but the result is a distance, positive on either side, and Unrestricted
// movement is measured too.
float ScrollRect::OutOfBounds() {
    Bounds view, content;
    UiPlacement vp;
    if (!Measure(view, content, vp)) return 0;
    const float excess = (view.max - view.min) - (content.max - content.min);
    if (excess > 0) content.min -= excess;
    if (content.max < view.max) return view.max - content.max;
    if (content.min > view.min) return content.min - view.min;
    return 0;
}

float ScrollRect::PointerLocalY(Vec2 screen) {
    UiPlacement vp;
    Node* v = Viewport();
    Vec2 local;
    if (!v || !ComputePlacement(*v, Engine::Current().platform().ScreenSize(), vp) || !vp.ScreenToLocal(screen, local))
        return 0;
    return local.y;
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    dragging_ = true;
    velocity_ = 0;
    dragStartContent_ = ContentY();
    // From where the press began, so the threshold's distance is not lost.
    dragStartPointer_ = PointerLocalY(data.pressPosition);
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!dragging_ || !content_) return;
    // Computed from the drag's start, not the last event, so resistance and clamping do not build
    // up from one event to the next.
    float y = dragStartContent_ + (PointerLocalY(data.position) - dragStartPointer_);
    const float offset = Offset(y - ContentY());
    // This puts the content exactly on the bound; Elastic then gives back a reduced part of the
    // pull below.
    y += offset;
    if (movement_ == MovementType::Elastic && offset != 0) {
        Bounds view, content;
        UiPlacement vp;
        if (Measure(view, content, vp)) y -= Resist(offset, view.max - view.min);
    }
    SetContentY(y);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEventData& data) {
    if (!content_) return;
    // Wheel away from the user shows what is above.
    float y = ContentY() - data.scrollDelta * sensitivity_;
    // Only Clamped is corrected here; Elastic content may overshoot, and Step springs it back.
    if (movement_ == MovementType::Clamped) y += Offset(y - ContentY());
    SetContentY(y);
}

void ScrollRect::Step(float dt) {
    if (!content_ || dt <= 0) return;
    float y = ContentY();
    const float offset = Offset(0);
    if (!dragging_ && (offset != 0 || velocity_ != 0)) {
        if (movement_ == MovementType::Elastic && offset != 0) {
            y = SpringTo(y, y + offset, velocity_, elasticity_, dt);
            if (std::fabs(velocity_) < 1) velocity_ = 0;
        } else if (inertia_) {
            // The rate is the share of speed kept per second, whatever the frame rate: at 0.135, a
            // speed of 1000 falls to 135 after one second.
            velocity_ *= std::pow(deceleration_, dt);
            if (std::fabs(velocity_) < 1) velocity_ = 0;
            y += velocity_ * dt;
        } else {
            velocity_ = 0;
        }
        if (movement_ == MovementType::Clamped) y += Offset(y - ContentY());
        SetContentY(y);
    }
    // Drag events move the content between steps, so the change since prevY_ gives its speed.
    // Blending by dt * 10 smooths uneven events; frames of 0.1 seconds or longer take the new
    // speed whole.
    if (dragging_ && inertia_) velocity_ = Lerp(velocity_, (y - prevY_) / dt, std::min(1.0f, dt * 10));
    // Stored outside drags too, so a new drag does not start with a false jump in speed.
    prevY_ = ContentY();
}

float ScrollRect::VerticalNormalizedPosition() {
    Bounds view, content;
    UiPlacement vp;
    if (!Measure(view, content, vp)) return 0;
    const float range = (content.max - content.min) - (view.max - view.min);
    // Content that fits has nowhere to scroll and counts as being at the top.
    if (range <= 0) return 1;
    return 1 - std::clamp((content.max - view.max) / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
    Bounds view, content;
    UiPlacement vp;
    if (!Measure(view, content, vp)) return;
    const float range = (content.max - content.min) - (view.max - view.min);
    if (range <= 0) return;
    // t = 1: content top at the viewport's top; t = 0: content bottom at the viewport's bottom.
    const float wantTop = view.max + (1 - std::clamp(t, 0.0f, 1.0f)) * range;
    SetContentY(ContentY() + (wantTop - content.max));
}

}  // namespace engine
