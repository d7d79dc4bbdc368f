#include "game/assets/Particle.h"

#include "engine/core/Node.h"
#include "game/assets/PoolSystem.h"

namespace sudsy {

void Particle::Awake() { thisObject = &GetNode(); }

void Particle::OnParticleSystemStopped() { PoolSystem::Instance().Recover(thisObject); }

// The node itself rather than thisObject: callers may place a particle before it first wakes.
void Particle::SetPosition(engine::Vec3 position) { GetNode().SetPosition(position); }
void Particle::SetLocalPosition(engine::Vec3 position) { GetNode().SetLocalPosition(position); }
void Particle::SetParent(engine::Node* parent) { GetNode().SetParent(parent, true); }
void Particle::SetLocalScale(engine::Vec3 scale) { GetNode().SetLocalScale(scale); }

}  // namespace sudsy
