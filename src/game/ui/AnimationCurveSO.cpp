/*
 * Builds the popups' easing curve object from a data asset.
 */
#include "game/ui/AnimationCurveSO.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/CurveFields.h"
#include "engine/math/AnimationCurve.h"

namespace sudsy {

std::shared_ptr<AnimationCurveSO> AnimationCurveSO::FromAsset(const engine::DataAsset& asset) {
    if (asset.TypeName() != kTypeName) return nullptr;
    auto fields = asset.Fields().Object("PopupScale");
    // Without a PopupScale field the object is still made, around a default-constructed curve;
    // null is kept for a wrong type.
    auto curve = std::make_shared<engine::AnimationCurve>(fields ? engine::ReadAnimationCurve(*fields) : engine::AnimationCurve());
    return std::make_shared<AnimationCurveSO>(std::move(curve));
}

}  // namespace sudsy
