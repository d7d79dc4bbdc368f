#pragma once
// Class-level state of the game lives as long as one Engine: the first use under a new engine
// registers `forget`, which the engine calls when it shuts down.
#include <cstdint>

#include "engine/core/Engine.h"

namespace sudsy {

template <class Forget>
void ForgetWithEngine(uint64_t& hookedEngine, Forget forget) {
    engine::Engine& e = engine::Engine::Current();
    if (hookedEngine == e.Serial()) return;
    hookedEngine = e.Serial();
    e.AddShutdownHook(forget);
}

}  // namespace sudsy
