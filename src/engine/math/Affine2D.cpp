/*
 * Builds, combines, inverts and takes apart 2D affine matrices. Points are column vectors, so in a
 * product the right operand acts first and a parent's matrix goes on the left of its child's.
 */
#include "engine/math/Affine2D.h"

#include <cmath>
#include <numbers>

namespace engine {

Affine2D Affine2D::FromTRS(Vec2 t, float rotationDegrees, Vec2 s) {
    const double rad = rotationDegrees * std::numbers::pi / 180.0;
    const float cs = static_cast<float>(std::cos(rad));
    const float sn = static_cast<float>(std::sin(rad));
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2D::Inverse(Affine2D& out) const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // Needs the linear part just inverted above; `out` must be a different object, because this
    // one's fields are still being read.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

float Affine2D::RotationDegrees() const {
    return static_cast<float>(std::atan2(b, a) * 180.0 / std::numbers::pi);
}

Vec2 Affine2D::Scale() const {
    const float sx = std::sqrt(a * a + b * b);
    float sy = std::sqrt(c * c + d * d);
    // Lengths lose a mirror's sign, so it goes on y: scale (-1, 1) reads back as (1, -1) with half
    // a turn.
    if (a * d - b * c < 0) sy = -sy;
    return {sx, sy};
}

}  // namespace engine
