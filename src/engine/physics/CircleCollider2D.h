#pragma once
// A circle collider: `radius` around `offset` in the node's local space. It stays a circle under
// any scale: the radius grows with the larger of the two world scale factors.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    std::string_view TypeName() const override { return "CircleCollider2D"; }
    float Radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    WorldShape2D GetWorldShape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
