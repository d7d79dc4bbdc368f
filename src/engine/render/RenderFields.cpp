/*
 * Resolves a component's sprite and font fields to shared assets; a reference that is there but
 * does not resolve is reported through the field reader and comes back as null.
 */
#include "engine/render/RenderFields.h"

#include "engine/render/SpriteAtlas.h"
#include "engine/text/Font.h"

namespace engine {

std::shared_ptr<const Sprite> ReadSprite(const FieldReader& f, std::string_view field) {
    auto ref = f.Object(field);
    if (!ref) return nullptr;
    auto atlas = ref->AssetRefAs<SpriteAtlas>("atlas");
    const std::string name = ref->Text("name");
    // Reported on the nested reader `ref`, not on `f`, as the fault lies inside the sprite's own
    // object.
    if (!atlas) {
        ref->Error("atlas: not a sprite atlas");
        return nullptr;
    }
    auto sprite = atlas->GetSprite(name);
    if (!sprite) ref->Error("name: the atlas has no sprite '" + name + "'");
    return sprite;
}

std::shared_ptr<Font> ReadFont(const FieldReader& f, std::string_view field) {
    // A field left out gives null without a report.
    if (!f.Has(field)) return nullptr;
    auto font = f.AssetRefAs<Font>(field);
    if (!font) f.Error(std::string(field) + ": not a font");
    return font;
}

}  // namespace engine
