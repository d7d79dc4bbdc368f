#pragma once
// How a canvas's reference pixels map to screen pixels. With ScaleWithScreenSize the canvas
// behaves as if the screen had `referenceResolution`, matching its width (match 0), its height
// (match 1) or a blend of the two on a logarithmic scale.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    std::string_view TypeName() const override { return "CanvasScaler"; }

    ScaleMode UiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode mode) { mode_ = mode; }
    Vec2 ReferenceResolution() const { return reference_; }
    void SetReferenceResolution(Vec2 r) { if (r.x > 0 && r.y > 0) reference_ = r; }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = m < 0 ? 0 : m > 1 ? 1 : m; }
    float ConstantScaleFactor() const { return constant_; }
    void SetConstantScaleFactor(float s) { if (s > 0) constant_ = s; }

    float ScaleFactor(Vec2 screen) const;
    static float ScaleWithScreenSize(Vec2 screen, Vec2 reference, float match);

private:
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vec2 reference_{1080, 1920};
    float match_ = 0;
    float constant_ = 1;
};

}  // namespace engine
