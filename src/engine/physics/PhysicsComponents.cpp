/*
 * Registers two collider types by name, each with a callback that fills a component from a
 * template's fields; the fields they share go through BindCollider.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

namespace engine {

namespace {
// Every read offers the collider's current value as the fallback, so an omitted field is set to
// what it already was.
void BindCollider(Collider2D& c, const FieldReader& f) {
    c.SetIsTrigger(f.Bool("isTrigger", c.IsTrigger()));
    c.SetOffset(f.Vector2("offset", c.Offset()));
}
}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<BoxCollider2D>("BoxCollider2D", [](BoxCollider2D& c, const FieldReader& f) {
        BindCollider(c, f);
        c.SetSize(f.Vector2("size", c.Size()));
    });
    registry.Register<CircleCollider2D>("CircleCollider2D", [](CircleCollider2D& c, const FieldReader& f) {
        BindCollider(c, f);
        c.SetRadius(static_cast<float>(f.Number("radius", c.Radius())));
    });
}

}  // namespace engine
