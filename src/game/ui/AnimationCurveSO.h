#pragma once
// The popups' easing curve asset ("AnimationCurve" in group ScriptableObject): one curve,
// PopupScale, from normalised time to progress.
#include <memory>
#include <string_view>

namespace engine {
class AnimationCurve;
class DataAsset;
}  // namespace engine

namespace sudsy {

class AnimationCurveSO {
public:
    static constexpr std::string_view kTypeName = "AnimationCurveSO";
    explicit AnimationCurveSO(std::shared_ptr<const engine::AnimationCurve> curve) : PopupScale(std::move(curve)) {}
    // Reads the data asset's "PopupScale" curve; null when the asset is not of this type.
    static std::shared_ptr<AnimationCurveSO> FromAsset(const engine::DataAsset& asset);

    std::shared_ptr<const engine::AnimationCurve> PopupScale;
};

}  // namespace sudsy
