#pragma once
// A box collider: a rectangle of `size` centred on `offset` in the node's local space. Under a
// rotated or non-uniformly scaled parent it is the rectangle's image, a parallelogram.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    std::string_view TypeName() const override { return "BoxCollider2D"; }
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }
    WorldShape2D GetWorldShape() const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace engine
