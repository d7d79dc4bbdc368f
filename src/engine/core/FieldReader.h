#pragma once
// The fields of one component (or one nested object) as a template, scene or data asset gives
// them. Readers never throw: a missing field gives the default; a field of the wrong shape logs
// an error naming the file and the place, then gives the default.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class Node;
class Component;
class Asset;

class FieldReader {
public:
    virtual ~FieldReader() = default;

    virtual bool Has(std::string_view field) const = 0;
    virtual bool Bool(std::string_view field, bool fallback = false) const = 0;
    virtual int64_t Int(std::string_view field, int64_t fallback = 0) const = 0;
    virtual double Number(std::string_view field, double fallback = 0) const = 0;
    virtual std::string Text(std::string_view field, std::string_view fallback = {}) const = 0;
    // [x, y] and [x, y, z] arrays.
    virtual Vec2 Vector2(std::string_view field, Vec2 fallback = {}) const = 0;
    virtual Vec3 Vector3(std::string_view field, Vec3 fallback = {}) const = 0;
    // "RRGGBB", "RRGGBBAA" or [r, g, b, a] in 0..1.
    virtual Color ColorValue(std::string_view field, Color fallback = Color::White()) const = 0;
    virtual std::vector<std::string> TextList(std::string_view field) const = 0;
    virtual std::vector<double> NumberList(std::string_view field) const = 0;
    virtual std::vector<Vec3> Vector3List(std::string_view field) const = 0;

    // A node of the same template or scene, written as its path from the template's root
    // ("" is the root); null when absent or not found (which logs).
    virtual Node* NodeRef(std::string_view field) const = 0;
    virtual std::vector<Node*> NodeRefList(std::string_view field) const = 0;
    // A component of the same template or scene, written as {"node": "path", "type": "Button"}.
    virtual Component* ComponentRef(std::string_view field) const = 0;
    // An asset the template depends on, written as its address; loaded before the template
    // completes. Null when absent or failed (which logs).
    virtual std::shared_ptr<Asset> AssetRef(std::string_view field) const = 0;
    virtual std::vector<std::shared_ptr<Asset>> AssetRefList(std::string_view field) const = 0;

    // Nested objects and lists of objects (animator parameters, curve keys, ...).
    virtual std::unique_ptr<FieldReader> Object(std::string_view field) const = 0;
    virtual std::vector<std::unique_ptr<FieldReader>> ObjectList(std::string_view field) const = 0;
    virtual std::vector<std::string> FieldNames() const = 0;

    // Logs an error naming the file and the place of this object.
    virtual void Error(std::string_view message) const = 0;
    // "content/Scenes/Game.scene: /nodes/0/components/2" - for messages.
    virtual std::string Where() const = 0;

    template <class T>
    T* ComponentRefAs(std::string_view field) const {
        return dynamic_cast<T*>(ComponentRef(field));
    }
    template <class T>
    std::shared_ptr<T> AssetRefAs(std::string_view field) const {
        return std::dynamic_pointer_cast<T>(AssetRef(field));
    }
};

}  // namespace engine
