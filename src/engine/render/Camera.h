#pragma once
// An orthographic camera: it shows `orthographicSize` world units above and below its centre,
// so at the reference height (1920 px) a size of 9.6 gives 100 screen pixels per world unit.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class Camera final : public Component {
public:
    std::string_view TypeName() const override { return "Camera"; }
    void OnEnable() override;

    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size > 0 ? size : orthographicSize_; }
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }

    // Screen pixels per world unit on a screen of that size.
    float PixelsPerUnit(Vec2 screen) const { return screen.y / (2 * orthographicSize_); }
    // Screen pixels have their origin top-left, y down; world y is up.
    Vec2 WorldToScreen(Vec2 world, Vec2 screen) const;
    Vec2 ScreenToWorld(Vec2 pixel, Vec2 screen) const;

    // The camera the game sees through: the first running camera of the loaded scenes.
    static Camera* Main();

private:
    float orthographicSize_ = 9.6f;
    Color background_{0.19f, 0.30f, 0.47f, 1};
};

}  // namespace engine
