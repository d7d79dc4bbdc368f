#pragma once
// SingletonMono<T>: the one component of type T, found in the loaded scenes or, when none is
// there, added to a new node named after the type (T::kTypeName). The base does not make the
// node survive scene loads; the services that need that do it themselves.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "game/core/EngineLifetime.h"
#include "engine/core/Node.h"

namespace sudsy {

template <class T>
class SingletonMono : public engine::Component {
public:
    static T& Instance() {
        T* current = Slot().Get();
        if (!current) {
            current = engine::Engine::Current().scenes().FindFirstActive<T>();
            if (!current) {
                // Stored before it wakes, so its Awake already finds itself as the instance.
                engine::Node* node = engine::Node::Create(std::string(T::kTypeName));
                node->SetActive(false);
                current = &node->AddComponent<T>();
                SetInstance(current);
                node->SetActive(true);
            }
            SetInstance(current);
        }
        return *current;
    }
    static void SetInstance(T* instance) {
        ForgetAtShutdown();
        Slot() = engine::Ref<T>(instance);
    }
    static bool HasInstance() { return Slot().Get() != nullptr; }

    std::string_view TypeName() const override { return T::kTypeName; }

private:
    static engine::Ref<T>& Slot() {
        static engine::Ref<T> instance;
        return instance;
    }
    static void ForgetAtShutdown() {
        static uint64_t hookedEngine = 0;
        ForgetWithEngine(hookedEngine, [] { Slot().Reset(); });
    }
};

}  // namespace sudsy
