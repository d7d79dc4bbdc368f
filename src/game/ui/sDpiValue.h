#pragma once
// The layout values of one aspect-ratio class.
#include "engine/math/Vec.h"

namespace sudsy {

struct sDpiValue {
    float CameraSize = 0;               // main camera's half height in world units
    engine::Vec2 Resolutions;           // canvas scalers' reference resolution (width, height)
    float TapAreaSize = 0;              // uniform scale of the tap area
    float TableSize = 0;                // uniform scale of the bath table
    engine::Vec2 TablePos;              // local position of the bath table
    engine::Vec2 ItemScrollViewSize;    // size of the collection's scroll view
    engine::Vec2 ItemScrollViewPos;     // local position of the collection's scroll view
};

}  // namespace sudsy
