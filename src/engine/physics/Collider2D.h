#pragma once
// A 2D collider: a shape on its node that takes part in trigger contacts and point queries.
//
// The shape is given in the node's local space (plus `offset`) and follows the node's world
// transform. While the collider runs (enabled, node live) the physics world keeps a body for it
// and moves that body to the node once per fixed step; contacts that begin or end there reach the
// components of both nodes (OnTriggerEnter2D / OnTriggerExit2D) with the other collider. Pairs in
// which neither collider is a trigger do not report.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

// An axis-aligned box in world space: centre (z of the node) and half-extents (z 0).
struct Bounds2D {
    Vec3 center;
    Vec3 extents;
};

// A collider's shape in world space: a convex quadrilateral or a circle.
struct WorldShape2D {
    enum class Kind { Polygon, Circle };
    Kind kind = Kind::Polygon;
    Vec2 points[4];  // polygon corners, in order around the outline (either winding)
    Vec2 center;     // circle
    float radius = 0;
    Vec2 origin;     // the node's world position
    float z = 0;     // world z of the node, for bounds
};

class Collider2D : public Component {
public:
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset) { offset_ = offset; }

    // The shape where the node stands now.
    virtual WorldShape2D GetWorldShape() const = 0;
    // Whether the world point lies inside the shape, edges included (from the node's current
    // transform; the physics body may be up to a fixed step behind).
    bool OverlapPoint(Vec2 world) const;
    // The world-space box around the shape.
    Bounds2D Bounds() const;
    Vec3 BoundsCenter() const { return Bounds().center; }
    Vec3 BoundsExtents() const { return Bounds().extents; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider2D() = default;
    // The node's world z (the sum of the local z up the chain), without a matrix.
    float WorldZ() const;

private:
    friend class Physics2D;
    bool isTrigger_ = false;
    Vec2 offset_{};
    // Index of this collider's body in the physics world; -1 while it has none.
    int32_t bodySlot_ = -1;
};

}  // namespace engine
