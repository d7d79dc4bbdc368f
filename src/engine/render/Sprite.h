#pragma once
// A sprite: a rectangle of a texture with a pivot, shown at 100 pixels per world unit of the
// reference resolution unless its atlas says otherwise.
#include <memory>
#include <string>

#include "engine/math/Vec.h"

namespace engine {

class Texture;

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    // The sprite's rectangle in the texture, in texture pixels (origin top-left).
    float x = 0, y = 0, width = 0, height = 0;
    // Pivot in 0..1 of the rectangle, (0.5, 0.5) the centre, y up.
    Vec2 pivot{0.5f, 0.5f};
    // Texture pixels per world unit. Art is drawn at 100 per unit at the reference resolution;
    // rasterised at another scale, this grows with it so world sizes stay the same.
    float pixelsPerUnit = 100;
    // The sprite's size in reference pixels (what "native size" and UI sizes use).
    Vec2 ReferenceSize() const { return {width * 100 / pixelsPerUnit, height * 100 / pixelsPerUnit}; }
};

}  // namespace engine
