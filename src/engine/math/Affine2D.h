#pragma once
// A 2D affine transform (rotation about z, scale, translation). World placement of scene nodes.
#include "engine/math/Vec.h"

namespace engine {

struct Affine2D {
    // | a c tx |
    // | b d ty |
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D FromTRS(Vec2 t, float rotationDegrees, Vec2 s);
    Affine2D operator*(const Affine2D& o) const;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // False when the transform is singular (a zero scale somewhere up the chain).
    bool Inverse(Affine2D& out) const;
    float RotationDegrees() const;
    Vec2 Scale() const;  // lossy: the lengths of the two axes, signed by the determinant on y
};

}  // namespace engine
