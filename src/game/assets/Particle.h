#pragma once
// On the root node of every particle effect template: when the effect has finished playing,
// the node goes back to its pool by itself.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {
class Node;
}

namespace sudsy {

class Particle : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Particle";
    std::string_view TypeName() const override { return kTypeName; }

    void Awake() override;
    void OnParticleSystemStopped() override;

    void SetPosition(engine::Vec3 position);  // world
    void SetLocalPosition(engine::Vec3 position);
    // Keeps the world placement.
    void SetParent(engine::Node* parent);
    void SetLocalScale(engine::Vec3 scale);

    engine::Node* thisObject = nullptr;
};

}  // namespace sudsy
