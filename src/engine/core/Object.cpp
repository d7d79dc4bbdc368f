/*
 * Registers each object with the current engine for its id and unregisters it on destruction,
 * unless the engine is already gone.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"

namespace engine {

Object::Object() : id_(Engine::Current().objects().Add(this)) {}

Object::~Object() {
    if (Engine* engine = Engine::TryCurrent()) engine->objects().Remove(id_);
}

bool IsAlive(uint64_t instanceId) {
    Engine* engine = Engine::TryCurrent();
    return engine && engine->objects().IsAlive(instanceId);
}

}  // namespace engine
