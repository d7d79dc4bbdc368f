// Common's animation shortcuts and the collider corners.
#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/util/Common.h"

namespace sudsy {

namespace {

// The state name, or empty (after a warning) when there is nothing to play.
std::string_view StateName(engine::Animator* anime, AnimeClipName clipName) {
    const std::string_view name = EnumName(clipName);
    // Checked before the name so that a null animator produces one warning, even if the name is
    // empty too.
    if (!anime) {
        engine::LogWarning(fmt::format("No animator to play '{}'", EnumToString(clipName)));
        return {};
    }
    if (name.empty()) engine::LogWarning(fmt::format("{} is no animation state name", EnumToString(clipName)));
    return name;
}

}  // namespace

void Common::Play(engine::Animator* anime, AnimeClipName clipName, int layer, float time) {
    const std::string_view name = StateName(anime, clipName);
    // An empty name stands for both failures, so this test also guards the pointer.
    if (!name.empty()) anime->Play(name, layer, time);
}

void Common::Play(engine::Animator* anime, AnimeClipName clipName, int layer) {
    // Passes a marker in place of a time, so both overloads share the same checks and warnings.
    Play(anime, clipName, layer, engine::Animator::kKeepTime);
}

void Common::SetLayerWeight(engine::Animator* animator, int layer, float weight) {
    // Returns before the call below would dereference null; the layer index and weight are passed
    // on unchecked.
    if (!animator) {
        engine::LogWarning(fmt::format("No animator to set the weight of layer {}", layer));
        return;
    }
    animator->SetLayerWeight(layer, weight);
}

ColliderPoint Common::MathColliderPoint(const engine::BoxCollider2D& collider) {
    const engine::Bounds2D b = collider.Bounds();
    // The other overload adds and subtracts the extents around the centre, so they must be half
    // sizes, not full width and height.
    return MathColliderPoint(b.center, {b.extents.x, b.extents.y});
}

}  // namespace sudsy
