#pragma once
// Singleton<T>: the one instance of a plain service, created on first use.
// The instance lives until the engine shuts down.
#include <memory>

#include "engine/core/Engine.h"
#include "game/core/EngineLifetime.h"

namespace sudsy {

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!Slot()) {
            ForgetAtShutdown();
            Slot() = std::make_unique<T>();
        }
        return *Slot();
    }
    // Replaces the stored instance for every later reader.
    static void SetInstance(std::unique_ptr<T> instance) {
        ForgetAtShutdown();
        Slot() = std::move(instance);
    }
    static bool HasInstance() { return Slot() != nullptr; }

protected:
    Singleton() = default;

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
    static void ForgetAtShutdown() {
        static uint64_t hookedEngine = 0;
        ForgetWithEngine(hookedEngine, [] { Slot().reset(); });
    }
};

}  // namespace sudsy
