#include "engine/render/RenderComponents.h"

#include <array>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A named value of a small enumeration; an unknown name is reported and gives `fallback`.
template <class E, size_t N>
E ReadEnum(const FieldReader& f, std::string_view field, const std::array<std::pair<const char*, E>, N>& names, E fallback) {
    if (!f.Has(field)) return fallback;
    const std::string text = f.Text(field);
    for (auto& [name, value] : names)
        if (text == name) return value;
    f.Error(std::string(field) + ": unknown value '" + text + "'");
    return fallback;
}

// "sprite": {"atlas": "<address of a .spriteatlas>", "name": "<sprite in it>"}
std::shared_ptr<const Sprite> ReadSprite(const FieldReader& f, std::string_view field) {
    auto ref = f.Object(field);
    if (!ref) return nullptr;
    auto atlas = ref->AssetRefAs<SpriteAtlas>("atlas");
    const std::string name = ref->Text("name");
    if (!atlas) {
        ref->Error("atlas: not a sprite atlas");
        return nullptr;
    }
    auto sprite = atlas->GetSprite(name);
    if (!sprite) ref->Error("name: the atlas has no sprite '" + name + "'");
    return sprite;
}

std::shared_ptr<Font> ReadFont(const FieldReader& f, std::string_view field) {
    if (!f.Has(field)) return nullptr;
    auto font = f.AssetRefAs<Font>(field);
    if (!font) f.Error(std::string(field) + ": not a font");
    return font;
}

constexpr std::array<std::pair<const char*, TextAnchor>, 9> kAnchors{{
    {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
    {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight},
}};
constexpr std::array<std::pair<const char*, TextAlign>, 3> kAligns{{
    {"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}}};
constexpr std::array<std::pair<const char*, CanvasScaler::ScaleMode>, 2> kScaleModes{{
    {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
    {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}}};
constexpr std::array<std::pair<const char*, ScrollRect::MovementType>, 3> kMovements{{
    {"Unrestricted", ScrollRect::MovementType::Unrestricted},
    {"Elastic", ScrollRect::MovementType::Elastic},
    {"Clamped", ScrollRect::MovementType::Clamped}}};

void BindGraphic(Graphic& g, const FieldReader& f) {
    g.SetColor(f.ColorValue("color", g.GetColor()));
    g.SetRaycastTarget(f.Bool("raycastTarget", g.RaycastTarget()));
}

}  // namespace

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera", [](Camera& c, const FieldReader& f) {
        c.SetOrthographicSize(static_cast<float>(f.Number("orthographicSize", c.OrthographicSize())));
        c.SetBackgroundColor(f.ColorValue("backgroundColor", c.BackgroundColor()));
    });
    registry.Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& r, const FieldReader& f) {
        if (f.Has("sprite")) r.SetSprite(ReadSprite(f, "sprite"));
        r.SetColor(f.ColorValue("color", r.GetColor()));
        r.SetSortingOrder(static_cast<int>(f.Int("sortingOrder", r.SortingOrder())));
        r.SetFlipX(f.Bool("flipX", r.FlipX()));
        r.SetFlipY(f.Bool("flipY", r.FlipY()));
    });
    registry.Register<TextRenderer>("TextRenderer", [](TextRenderer& t, const FieldReader& f) {
        t.SetText(f.Text("text", t.GetText()));
        if (f.Has("font")) t.SetFont(ReadFont(f, "font"));
        t.SetFontSize(static_cast<int>(f.Int("fontSize", t.FontSize())));
        t.SetAlignment(ReadEnum(f, "alignment", kAligns, t.Alignment()));
        t.SetColor(f.ColorValue("color", t.GetColor()));
        t.SetSortingOrder(static_cast<int>(f.Int("sortingOrder", t.SortingOrder())));
    });
    registry.Register<Canvas>("Canvas", [](Canvas& c, const FieldReader& f) {
        c.SetSortingOrder(static_cast<int>(f.Int("sortingOrder", c.SortingOrder())));
    });
    registry.Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, const FieldReader& f) {
        s.SetUiScaleMode(ReadEnum(f, "uiScaleMode", kScaleModes, s.UiScaleMode()));
        s.SetReferenceResolution(f.Vector2("referenceResolution", s.ReferenceResolution()));
        s.SetMatchWidthOrHeight(static_cast<float>(f.Number("matchWidthOrHeight", s.MatchWidthOrHeight())));
        s.SetConstantScaleFactor(static_cast<float>(f.Number("scaleFactor", s.ConstantScaleFactor())));
    });
    registry.Register<RectMask>("RectMask");
    registry.Register<Image>("Image", [](Image& i, const FieldReader& f) {
        BindGraphic(i, f);
        if (f.Has("sprite")) i.SetSprite(ReadSprite(f, "sprite"));
        i.SetPreserveAspect(f.Bool("preserveAspect", i.PreserveAspect()));
    });
    registry.Register<RawImage>("RawImage", [](RawImage& i, const FieldReader& f) {
        BindGraphic(i, f);
        if (f.Has("uvRect")) {
            const auto uv = f.NumberList("uvRect");
            if (uv.size() == 4)
                i.SetUvRect({static_cast<float>(uv[0]), static_cast<float>(uv[1]), static_cast<float>(uv[2]),
                             static_cast<float>(uv[3])});
            else
                f.Error("uvRect: wants [x, y, width, height]");
        }
    });
    registry.Register<Text>("Text", [](Text& t, const FieldReader& f) {
        BindGraphic(t, f);
        t.SetText(f.Text("text", t.GetText()));
        if (f.Has("font")) t.SetFont(ReadFont(f, "font"));
        t.SetFontSize(static_cast<int>(f.Int("fontSize", t.FontSize())));
        t.SetAlignment(ReadEnum(f, "alignment", kAnchors, t.Alignment()));
        t.SetWrap(f.Bool("wrap", t.Wrap()));
        t.SetLineSpacing(static_cast<float>(f.Number("lineSpacing", t.LineSpacing())));
    });
    registry.Register<Button>("Button", [](Button& b, const FieldReader& f) {
        b.SetInteractable(f.Bool("interactable", b.Interactable()));
        if (f.Has("targetGraphic")) b.SetTargetGraphic(f.ComponentRefAs<Graphic>("targetGraphic"));
        b.SetColors(f.ColorValue("normalColor", b.NormalColor()), f.ColorValue("pressedColor", b.PressedColor()),
                    f.ColorValue("disabledColor", b.DisabledColor()));
    });
    registry.Register<Slider>("Slider", [](Slider& s, const FieldReader& f) {
        s.SetWholeNumbers(f.Bool("wholeNumbers", s.WholeNumbers()));
        s.SetRange(static_cast<float>(f.Number("minValue", s.MinValue())),
                   static_cast<float>(f.Number("maxValue", s.MaxValue())));
        s.SetInteractable(f.Bool("interactable", s.Interactable()));
        if (f.Has("fillRect")) s.SetFillRect(f.NodeRef("fillRect"));
        if (f.Has("handleRect")) s.SetHandleRect(f.NodeRef("handleRect"));
        s.SetValueWithoutNotify(static_cast<float>(f.Number("value", s.Value())));
    });
    registry.Register<ScrollRect>("ScrollRect", [](ScrollRect& s, const FieldReader& f) {
        if (f.Has("content")) s.SetContent(f.NodeRef("content"));
        if (f.Has("viewport")) s.SetViewport(f.NodeRef("viewport"));
        s.SetMovementType(ReadEnum(f, "movementType", kMovements, s.GetMovementType()));
        s.SetElasticity(static_cast<float>(f.Number("elasticity", s.Elasticity())));
        s.SetInertia(f.Bool("inertia", s.Inertia()));
        s.SetDecelerationRate(static_cast<float>(f.Number("decelerationRate", s.DecelerationRate())));
        s.SetScrollSensitivity(static_cast<float>(f.Number("scrollSensitivity", s.ScrollSensitivity())));
    });
}

}  // namespace engine
