/*
 * Maps type names to a factory and a binder, so that a component can be created by name and then
 * have its fields filled in by a second call.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>

namespace engine {

void ComponentRegistry::Add(std::string typeName, Factory factory, Binder binder) {
    // Registering a name again replaces its earlier entry.
    entries_[std::move(typeName)] = {std::move(factory), std::move(binder)};
}

bool ComponentRegistry::Has(std::string_view typeName) const {
    return entries_.count(std::string(typeName)) != 0;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
    auto it = entries_.find(std::string(typeName));
    return it == entries_.end() ? nullptr : it->second.factory();
}

bool ComponentRegistry::Bind(std::string_view typeName, Component& component, const FieldReader& fields) const {
    auto it = entries_.find(std::string(typeName));
    if (it == entries_.end()) return false;
    // The component must be of the type registered under this name: binders made by Register cast
    // to it unchecked.
    it->second.binder(component, fields);
    return true;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    for (auto& [name, entry] : entries_) names.push_back(name);
    // The hash map has no dependable order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
