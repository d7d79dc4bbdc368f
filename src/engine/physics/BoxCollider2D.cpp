/*
 * Turns the local rectangle into four world corners by sending each through the node's matrix.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Node.h"

namespace engine {

WorldShape2D BoxCollider2D::GetWorldShape() const {
    const Affine2D m = GetNode().LocalToWorld();
    const Vec2 o = Offset();
    const float hx = size_.x / 2, hy = size_.y / 2;
    WorldShape2D s;
    s.kind = WorldShape2D::Kind::Polygon;
    // The corners must follow the outline, since the point test treats neighbouring entries as
    // edges.
    s.points[0] = m.Apply({o.x - hx, o.y - hy});
    s.points[1] = m.Apply({o.x + hx, o.y - hy});
    s.points[2] = m.Apply({o.x + hx, o.y + hy});
    s.points[3] = m.Apply({o.x - hx, o.y + hy});
    s.origin = {m.tx, m.ty};
    s.z = WorldZ();
    return s;
}

}  // namespace engine
