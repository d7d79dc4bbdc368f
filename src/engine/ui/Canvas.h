#pragma once
// A canvas: the root of a UI tree drawn over the world, in sorting order (higher on top).
// Disabling the component hides the whole tree and stops its input.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Targets.h"

namespace engine {

class Canvas final : public Component, public IScreenDrawable {
public:
    std::string_view TypeName() const override { return "Canvas"; }
    void OnEnable() override;

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // No canvas above it: it lays out from the screen. A canvas inside another is drawn with
    // its parent's tree and only hides it when disabled.
    bool IsRootCanvas() const;
    // Reference pixels to screen pixels: from the CanvasScaler on the same node, else 1.
    float ScaleFactor(Vec2 screen) const;

    bool DrawsOnItsOwn() const override { return IsRootCanvas(); }
    int ScreenSortingOrder() const override { return sortingOrder_; }
    void DrawScreen(RenderDevice& device, Vec2 screen) override;

private:
    int sortingOrder_ = 0;
};

}  // namespace engine
