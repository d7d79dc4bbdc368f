/*
 * Ties three component names to functions that copy fields from a reader into the component
 * through its setters. Most reads pass the component's current value as the fallback, so a field
 * left out keeps what is there, and the defaults stay in the component classes.
 */
#include "engine/render/RenderComponents.h"

#include <array>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/text/Font.h"

namespace engine {

namespace {

// The names accepted in the "alignment" field, handed to ReadEnum below.
constexpr std::array<std::pair<const char*, TextAlign>, 3> kAligns{{
    {"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}}};

}  // namespace

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera", [](Camera& c, const FieldReader& f) {
        c.SetOrthographicSize(static_cast<float>(f.Number("orthographicSize", c.OrthographicSize())));
        c.SetBackgroundColor(f.ColorValue("backgroundColor", c.BackgroundColor()));
    });
    registry.Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& r, const FieldReader& f) {
        // ReadSprite takes no fallback, so the check keeps the present sprite when the field is
        // missing.
        if (f.Has("sprite")) r.SetSprite(ReadSprite(f, "sprite"));
        r.SetColor(f.ColorValue("color", r.GetColor()));
        r.SetSortingOrder(static_cast<int>(f.Int("sortingOrder", r.SortingOrder())));
        r.SetFlipX(f.Bool("flipX", r.FlipX()));
        r.SetFlipY(f.Bool("flipY", r.FlipY()));
    });
    registry.Register<TextRenderer>("TextRenderer", [](TextRenderer& t, const FieldReader& f) {
        t.SetText(f.Text("text", t.GetText()));
        // Guarded like the sprite: without the field, the font set before stays.
        if (f.Has("font")) t.SetFont(ReadFont(f, "font"));
        t.SetFontSize(static_cast<int>(f.Int("fontSize", t.FontSize())));
        t.SetAlignment(ReadEnum(f, "alignment", kAligns, t.Alignment()));
        t.SetColor(f.ColorValue("color", t.GetColor()));
        t.SetSortingOrder(static_cast<int>(f.Int("sortingOrder", t.SortingOrder())));
    });
}

}  // namespace engine
