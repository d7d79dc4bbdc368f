#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {

// Twice the signed area of the triangle (a, b, p): which side of a->b the point is on.
float Cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool InsideConvex(const Vec2 (&pts)[4], Vec2 p) {
    // Inside (or on the edge) when the point is on the same side of every edge; the winding
    // flips with a negative scale, so either consistent sign counts.
    constexpr float kEdge = 1e-6f;
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const float side = Cross(pts[i], pts[(i + 1) % 4], p);
        if (side > kEdge) anyPositive = true;
        if (side < -kEdge) anyNegative = true;
    }
    return !(anyPositive && anyNegative);
}

}  // namespace

void Collider2D::SetIsTrigger(bool isTrigger) {
    if (isTrigger_ == isTrigger) return;
    isTrigger_ = isTrigger;
    if (Physics2D* world = Physics2D::Find(); world && bodySlot_ >= 0) world->TriggerFlagChanged(*this);
}

void Collider2D::OnEnable() { Engine::Current().Service<Physics2D>().Add(*this); }

void Collider2D::OnDisable() {
    if (Physics2D* world = Physics2D::Find()) world->Remove(*this);
}

float Collider2D::WorldZ() const {
    float z = 0;
    for (const Node* n = NodePtr(); n; n = n->Parent()) z += n->LocalPosition().z;
    return z;
}

bool Collider2D::OverlapPoint(Vec2 world) const {
    const WorldShape2D s = GetWorldShape();
    if (s.kind == WorldShape2D::Kind::Circle) {
        const float dx = world.x - s.center.x, dy = world.y - s.center.y;
        return dx * dx + dy * dy <= s.radius * s.radius;
    }
    return InsideConvex(s.points, world);
}

Bounds2D Collider2D::Bounds() const {
    const WorldShape2D s = GetWorldShape();
    if (s.kind == WorldShape2D::Kind::Circle)
        return {{s.center.x, s.center.y, s.z}, {s.radius, s.radius, 0}};
    float minX = s.points[0].x, maxX = minX, minY = s.points[0].y, maxY = minY;
    for (const Vec2& p : s.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {{(minX + maxX) / 2, (minY + maxY) / 2, s.z}, {(maxX - minX) / 2, (maxY - minY) / 2, 0}};
}

}  // namespace engine
