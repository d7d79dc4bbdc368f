/*
 * Fills a ParticleSystem's settings from the fields of its description, passing each current
 * setting as the fallback. Registration hands the binding function to the registry under the
 * component's type name.
 */
#include "engine/particles/ParticleComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

namespace {

// Reads the pair as a vector, x as min and y as max. A reversed pair such as [3, 1] is reported
// and replaced by the whole fallback, not swapped; equal ends are accepted and give a fixed value.
FloatRange ReadRange(const FieldReader& f, std::string_view field, FloatRange fallback) {
    const Vec2 v = f.Vector2(field, {fallback.min, fallback.max});
    if (v.y < v.x) {
        f.Error(fmt::format("'{}' is a range [min, max] with min <= max", field));
        return fallback;
    }
    return {v.x, v.y};
}

void Bind(ParticleSystem& system, const FieldReader& f) {
    ParticleSettings& s = system.Settings();
    s.burstCount = static_cast<int>(f.Int("burstCount", s.burstCount));
    // Zero is allowed and makes a burst emit nothing.
    if (s.burstCount < 0) {
        f.Error("'burstCount' cannot be negative");
        s.burstCount = 0;
    }
    s.lifetime = ReadRange(f, "lifetime", s.lifetime);
    s.speed = ReadRange(f, "speed", s.speed);
    s.angle = ReadRange(f, "angle", s.angle);
    s.gravity = f.Vector2("gravity", s.gravity);
    s.size = ReadRange(f, "size", s.size);
    s.sizeOverLife = f.Vector2("sizeOverLife", s.sizeOverLife);
    s.startColor = f.ColorValue("startColor", s.startColor);
    s.endColor = f.ColorValue("endColor", s.endColor);
    s.radius = static_cast<float>(f.Number("radius", s.radius));
    s.duration = static_cast<float>(f.Number("duration", s.duration));
    s.loop = f.Bool("loop", s.loop);
    s.playOnAwake = f.Bool("playOnAwake", s.playOnAwake);
    s.worldSpace = f.Bool("worldSpace", s.worldSpace);
    s.sortingOrder = static_cast<int>(f.Int("sortingOrder", s.sortingOrder));
    if (f.Has("sprite")) {
        const std::string name = f.Text("sprite");
        // A sprite is looked up by name inside its atlas, so the atlas has to resolve first. The
        // last branch reports only an absent 'atlas' field; if the field is there but yields no
        // atlas, the sprite setting stays as it was.
        if (auto atlas = f.AssetRefAs<SpriteAtlas>("atlas")) {
            s.sprite = atlas->GetSprite(name);
            if (!s.sprite) f.Error(fmt::format("the atlas '{}' has no sprite '{}'", atlas->Address(), name));
        } else if (!f.Has("atlas")) {
            f.Error("'sprite' needs the 'atlas' it is in");
        }
    }
}

}  // namespace

void RegisterParticleComponents(ComponentRegistry& registry) {
    registry.Register<ParticleSystem>("ParticleSystem", Bind);
}

}  // namespace engine
