#pragma once
// Every component type that templates and scenes may name: its type name, how to make one,
// and the binder that reads its fields. Filled at start-up by the explicit registration
// functions (RegisterEngineComponents, RegisterGameComponents); an engine service.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldReader.h"

namespace engine {

class Engine;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Binder = std::function<void(Component&, const FieldReader&)>;

    ComponentRegistry() = default;
    explicit ComponentRegistry(Engine&) {}

    // T is default-constructible; `bind` reads the fields a template gives (may be empty).
    template <class T>
    void Register(std::string typeName, std::function<void(T&, const FieldReader&)> bind = {}) {
        Add(std::move(typeName), [] { return std::make_unique<T>(); },
            [bind = std::move(bind)](Component& c, const FieldReader& f) {
                if (bind) bind(static_cast<T&>(c), f);
            });
    }
    void Add(std::string typeName, Factory factory, Binder binder);

    bool Has(std::string_view typeName) const;
    // A new, unattached component of that type; null for an unknown name.
    std::unique_ptr<Component> Create(std::string_view typeName) const;
    // Reads the fields into the component; false for an unknown name.
    bool Bind(std::string_view typeName, Component& component, const FieldReader& fields) const;
    std::vector<std::string> TypeNames() const;

private:
    struct Entry {
        Factory factory;
        Binder binder;
    };
    std::unordered_map<std::string, Entry> entries_;
};

// Registers every engine component type (sprites, widgets, animators, colliders, ...).
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
