/*
 * Ties the type names and fields found in templates and scenes to the UI component classes. For
 * each class RegisterUiComponents hands the registry a name and, where there are fields to read, a
 * binder that copies them from a FieldReader through the component's setters. Plain values are
 * read with the component's current value as the fallback, so the defaults stay in the classes and
 * are not repeated here. References and assets are set only when their field is present.
 */
#include "engine/ui/UiComponents.h"

#include <array>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/render/RenderFields.h"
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

// These strings are the names accepted in the "alignment" field, so renaming one breaks the files
// that use it. The order of the entries here is free, unlike that of the enum itself, whose
// numeric values Text::Draw splits into column and row.
constexpr std::array<std::pair<const char*, TextAnchor>, 9> kAnchors{{
    {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
    {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight},
}};
constexpr std::array<std::pair<const char*, CanvasScaler::ScaleMode>, 2> kScaleModes{{
    {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
    {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}}};
constexpr std::array<std::pair<const char*, ScrollRect::MovementType>, 3> kMovements{{
    {"Unrestricted", ScrollRect::MovementType::Unrestricted},
    {"Elastic", ScrollRect::MovementType::Elastic},
    {"Clamped", ScrollRect::MovementType::Clamped}}};

// The part shared by Image, RawImage and Text, whose binders call it first. The fallback comes
// from the component, so a Text that gives no raycastTarget keeps the false its constructor set.
void BindGraphic(Graphic& g, const FieldReader& f) {
    g.SetColor(f.ColorValue("color", g.GetColor()));
    g.SetRaycastTarget(f.Bool("raycastTarget", g.RaycastTarget()));
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas", [](Canvas& c, const FieldReader& f) {
        c.SetSortingOrder(static_cast<int>(f.Int("sortingOrder", c.SortingOrder())));
    });
    registry.Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, const FieldReader& f) {
        s.SetUiScaleMode(ReadEnum(f, "uiScaleMode", kScaleModes, s.UiScaleMode()));
        s.SetReferenceResolution(f.Vector2("referenceResolution", s.ReferenceResolution()));
        s.SetMatchWidthOrHeight(static_cast<float>(f.Number("matchWidthOrHeight", s.MatchWidthOrHeight())));
        s.SetConstantScaleFactor(static_cast<float>(f.Number("scaleFactor", s.ConstantScaleFactor())));
    });
    // No binder: a RectMask takes nothing from the file but its presence.
    registry.Register<RectMask>("RectMask");
    registry.Register<Image>("Image", [](Image& i, const FieldReader& f) {
        BindGraphic(i, f);
        // Guarded by Has because a sprite has no fallback argument; a file without the field
        // leaves the present sprite alone.
        if (f.Has("sprite")) i.SetSprite(ReadSprite(f, "sprite"));
        i.SetPreserveAspect(f.Bool("preserveAspect", i.PreserveAspect()));
    });
    registry.Register<RawImage>("RawImage", [](RawImage& i, const FieldReader& f) {
        BindGraphic(i, f);
        if (f.Has("uvRect")) {
            // Either four numbers or none: a list such as [0, 0, 1] is reported as an error and
            // the present rectangle stays.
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
        // Text::SetFontSize ignores sizes of zero or less, so a file asking for 0 keeps the size
        // the text had, 40 for a new one.
        t.SetFontSize(static_cast<int>(f.Int("fontSize", t.FontSize())));
        t.SetAlignment(ReadEnum(f, "alignment", kAnchors, t.Alignment()));
        t.SetWrap(f.Bool("wrap", t.Wrap()));
        t.SetLineSpacing(static_cast<float>(f.Number("lineSpacing", t.LineSpacing())));
    });
    registry.Register<Button>("Button", [](Button& b, const FieldReader& f) {
        b.SetInteractable(f.Bool("interactable", b.Interactable()));
        if (f.Has("targetGraphic")) b.SetTargetGraphic(f.ComponentRefAs<Graphic>("targetGraphic"));
        // The three colours go in with one call, so a file that gives only pressedColor hands the
        // other two back as they were.
        b.SetColors(f.ColorValue("normalColor", b.NormalColor()), f.ColorValue("pressedColor", b.PressedColor()),
                    f.ColorValue("disabledColor", b.DisabledColor()));
    });
    registry.Register<Slider>("Slider", [](Slider& s, const FieldReader& f) {
        // Rounding and range come before the value, which is fitted to whatever is in force when
        // it is set. With a range of 0 to 10 and a value of 5, setting the value first would cut
        // it to 1 by the default range of 0 to 1.
        s.SetWholeNumbers(f.Bool("wholeNumbers", s.WholeNumbers()));
        s.SetRange(static_cast<float>(f.Number("minValue", s.MinValue())),
                   static_cast<float>(f.Number("maxValue", s.MaxValue())));
        s.SetInteractable(f.Bool("interactable", s.Interactable()));
        if (f.Has("fillRect")) s.SetFillRect(f.NodeRef("fillRect"));
        if (f.Has("handleRect")) s.SetHandleRect(f.NodeRef("handleRect"));
        // Set without notifying, so filling in a slider from a file does not look like a change
        // made by the player to those listening on onValueChanged.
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
