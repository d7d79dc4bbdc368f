/*
 * Computes the circle's world centre and radius from the node's matrix.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

WorldShape2D CircleCollider2D::GetWorldShape() const {
    const Affine2D m = GetNode().LocalToWorld();
    const Vec2 scale = m.Scale();
    WorldShape2D s;
    s.kind = WorldShape2D::Kind::Circle;
    s.center = m.Apply(Offset());
    // Magnitudes keep a mirrored node's radius positive: radius 0.5 under scale (2, -3) gives 1.5.
    s.radius = std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    s.origin = {m.tx, m.ty};
    s.z = WorldZ();
    return s;
}

}  // namespace engine
