/*
 * Tells the component registry how to fill popups, the collection tile and the debug overlay from
 * scene fields. Each registration pairs a type name with a binder that receives the new component
 * and a field reader. Small helpers turn an absent reference into null, so a binder can run on
 * partial data, while plain values fall back to a default or to what the component already holds.
 */
#include "game/ui/ScreensComponents.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ui/Debugger.h"
#include "game/ui/ElementItem.h"
#include "game/ui/PopupDetail.h"
#include "game/ui/PopupItem.h"
#include "game/ui/PopupOption.h"
#include "game/ui/PopupRate.h"

namespace sudsy {

namespace {

using F = engine::FieldReader;

// Checks that the field exists before resolving it, so an optional reference that the scene leaves
// out gives null without asking the reader for it.
template <class T>
T* Ref(const F& f, std::string_view field) {
    return f.Has(field) ? f.ComponentRefAs<T>(field) : nullptr;
}

engine::Node* NodeOf(const F& f, std::string_view field) { return f.Has(field) ? f.NodeRef(field) : nullptr; }

// Shared by the popup binders. Without the field SetFullScreen is not called, and the popup keeps
// the setting it was built with.
void Popup(GUIBase& popup, const F& f) {
    if (f.Has("isFullScreen")) popup.SetFullScreen(f.Bool("isFullScreen", true));
}

// A list of sprites written as [{"atlas": {"asset": ...}, "name": ...}, ...]; the list keeps
// its length (the popup's own), a missing entry stays empty and is named in the log.
void SpriteList(const F& f, std::string_view field, std::vector<std::shared_ptr<const engine::Sprite>>& out) {
    if (!f.Has(field)) return;
    auto entries = f.ObjectList(field);
    // A wrong length is reported but does not stop the filling; the slots that both lists have are
    // still set.
    if (entries.size() != out.size()) f.Error(std::string(field) + ": wants " + std::to_string(out.size()) + " sprites");
    // Both bounds are needed. With three entries for two slots the third entry is ignored; with
    // one entry for two slots the second slot is left untouched.
    for (size_t i = 0; i < entries.size() && i < out.size(); ++i) {
        auto atlas = entries[i]->AssetRefAs<engine::SpriteAtlas>("atlas");
        const std::string name = entries[i]->Text("name");
        if (!atlas) {
            entries[i]->Error("atlas: not a sprite atlas");
            // One bad entry costs only its own slot; the later ones are still read at their own
            // index.
            continue;
        }
        // A name the atlas does not know stores null here, replacing whatever the slot held.
        out[i] = atlas->GetSprite(name);
        if (!out[i]) entries[i]->Error("name: the atlas has no sprite '" + name + "'");
    }
}

}  // namespace

void RegisterScreensComponents(engine::ComponentRegistry& registry) {
    registry.Register<PopupOption>(std::string(PopupOption::kTypeName), [](PopupOption& p, const F& f) {
        Popup(p, f);
        p.popupGroup = NodeOf(f, "popupGroup");
        p.BGM = Ref<engine::Image>(f, "BGM");
        p.Sound = Ref<engine::Image>(f, "Sound");
        p.BGMButton = Ref<engine::Button>(f, "BGMButton");
        p.SoundButton = Ref<engine::Button>(f, "SoundButton");
        // SpriteList never resizes its target, so SpriteBGM and SpriteSound must already have
        // their full length when the binder runs.
        SpriteList(f, "SpriteBGM", p.SpriteBGM);
        SpriteList(f, "SpriteSound", p.SpriteSound);
        p.ButtonRateUs = Ref<engine::Button>(f, "ButtonRateUs");
        p.ButtonClose = Ref<engine::Button>(f, "ButtonClose");
    });
    registry.Register<PopupRate>(std::string(PopupRate::kTypeName), [](PopupRate& p, const F& f) {
        Popup(p, f);
        p.RectTransScaleGroup = NodeOf(f, "RectTransScaleGroup");
        p.rate = Ref<engine::Button>(f, "rate");
        p.close = Ref<engine::Button>(f, "close");
        p.star = Ref<engine::Animator>(f, "star");
    });
    registry.Register<PopupItem>(std::string(PopupItem::kTypeName), [](PopupItem& p, const F& f) {
        Popup(p, f);
        p.close = Ref<engine::Button>(f, "close");
        p.maxScore = Ref<engine::Text>(f, "maxScore");
        p.thisTrans = NodeOf(f, "thisTrans");
        p.scrollRect = Ref<engine::ScrollRect>(f, "scrollRect");
        // The current value is passed as the fallback, so a grid setting missing from the scene
        // keeps the default set in PopupItem.
        p.columns = static_cast<int>(f.Int("columns", p.columns));
        p.cellSize = f.Vector2("cellSize", p.cellSize);
        p.spacing = f.Vector2("spacing", p.spacing);
        p.padding = static_cast<float>(f.Number("padding", p.padding));
    });
    registry.Register<PopupDetail>(std::string(PopupDetail::kTypeName), [](PopupDetail& p, const F& f) {
        Popup(p, f);
        p.rawImage = Ref<engine::RawImage>(f, "rawImage");
        p.rawImageButton = Ref<engine::Button>(f, "rawImageButton");
        p.popupGroup = NodeOf(f, "popupGroup");
        p.cat = Ref<engine::Image>(f, "cat");
        p.catName = Ref<engine::Text>(f, "catName");
        p.catInfo = Ref<engine::Text>(f, "catInfo");
    });
    registry.Register<ElementItem>(std::string(ElementItem::kTypeName), [](ElementItem& e, const F& f) {
        e.openDetail = Ref<engine::Button>(f, "openDetail");
        e.cat = Ref<engine::Image>(f, "cat");
        e.none = Ref<engine::Image>(f, "none");
        e.catName = Ref<engine::Text>(f, "catName");
        e.catWay = Ref<engine::Text>(f, "catWay");
        // ItemID and Unlock likewise keep their present text when the scene gives none.
        e.ItemID = f.Text("ItemID", e.ItemID);
        e.Unlock = f.Text("Unlock", e.Unlock);
    });
    registry.Register<Debugger>(std::string(Debugger::kTypeName), [](Debugger& d, const F& f) {
        d.cancheat = f.Bool("cancheat", false);
        d.TextFPS = Ref<engine::Text>(f, "TextFPS");
        d.FPS = Ref<engine::Button>(f, "FPS");
    });
}

}  // namespace sudsy
