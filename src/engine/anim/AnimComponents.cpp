/*
 * Registers the animator type with a reader that applies its controller and speed from a
 * template's or scene's fields.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace engine {

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator", [](Animator& a, const FieldReader& f) {
        if (f.Has("controller")) {
            // A reference that did not load has been logged by the reader already.
            if (auto asset = f.AssetRef("controller")) {
                // The reference may lead to another kind of asset; then the error names that kind
                // and no controller is set.
                if (auto ctrl = std::dynamic_pointer_cast<AnimatorController>(asset))
                    a.SetController(std::move(ctrl));
                else
                    f.Error(fmt::format("'controller' is a {}, not an animator controller", asset->Kind()));
            }
        }
        // The current speed is the fallback for an absent field.
        a.SetSpeed(static_cast<float>(f.Number("speed", a.Speed())));
    });
}

}  // namespace engine
