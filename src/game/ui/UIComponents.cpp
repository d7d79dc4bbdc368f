/*
 * Maps scene fields onto the game root, the loader, the station, the screens, the popups and the
 * localised texts. Every type is registered under its kTypeName together with a binder that copies
 * fields into the component's public members. A missing reference becomes null, which the
 * components are expected to test before use, and tunable numbers fall back to the value already
 * in the component. Binders only store values; button handlers and text loading start later, in
 * the components' own methods.
 */
#include "game/ui/UIComponents.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/core/SceneLoaderAsync.h"
#include "game/play/Background.h"
#include "game/play/TapArea.h"
#include "game/ui/CanvasMain.h"
#include "game/ui/CanvasPlay.h"
#include "game/ui/PopupLoading.h"
#include "game/ui/PopupPause.h"
#include "game/ui/PopupQuit.h"
#include "game/ui/PopupReward.h"
#include "game/ui/PopupRevive.h"
#include "game/ui/PopupStartAnimation.h"
#include "game/ui/PopupTutorial.h"
#include "game/ui/TextLocalization.h"
#include "game/ui/UIStation.h"

namespace sudsy {

namespace {

using F = engine::FieldReader;

// A component reference of type T, or a node path whose node carries a T.
template <class T>
T* Ref(const F& f, std::string_view field) {
    // The presence test comes first, so leaving an optional field out of the scene yields null
    // without a lookup.
    if (!f.Has(field)) return nullptr;
    if (auto* c = f.ComponentRefAs<T>(field)) return c;
    return nullptr;
}

// Called first by each popup binder here. When isFullScreen is absent the popup keeps its own
// setting; false is passed on just as true is.
void Popup(GUIBase& popup, const F& f) {
    if (f.Has("isFullScreen")) popup.SetFullScreen(f.Bool("isFullScreen", true));
}

// Turns the scene's language name into the enum, starting from EN so that a missing or unknown
// name still gives a valid value.
eLanguage LanguageOf(const F& f) {
    const std::string name = f.Text("Language", "EN");
    eLanguage language = eLanguage::EN;
    // The name must equal the enum's own spelling. "JP" fails on the first three and matches the
    // fourth; "FR" matches none, so EN stays.
    for (eLanguage l : {eLanguage::EN, eLanguage::ZH_TW, eLanguage::ZH_CH, eLanguage::JP})
        if (EnumName(l) == name) language = l;
    return language;
}

}  // namespace

// Call this before creating components by type name from a scene, since the registry learns these
// types here.
void RegisterUIComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameSystem>(std::string(GameSystem::kTypeName), [](GameSystem& g, const F& f) {
        g.CameraMain = Ref<engine::Camera>(f, "CameraMain");
        g.CanvasMain = Ref<CanvasMain>(f, "CanvasMain");
        g.CanvasPlay = Ref<CanvasPlay>(f, "CanvasPlay");
        // Nodes are read with NodeRef and components through Ref; both paths end in null when the
        // field is absent.
        g.thisObj = f.Has("thisObj") ? f.NodeRef("thisObj") : nullptr;
        g.background = Ref<Background>(f, "background");
        g.tapArea = Ref<TapArea>(f, "tapArea");
        // The reader's number is narrowed to float. CATDELAYTIME and reviveParticlePos keep their
        // built-in values if the scene does not set them.
        g.CATDELAYTIME = static_cast<float>(f.Number("CATDELAYTIME", g.CATDELAYTIME));
        g.reviveParticlePos = f.Vector3("reviveParticlePos", g.reviveParticlePos);
    });
    registry.Register<SceneLoaderAsync>(std::string(SceneLoaderAsync::kTypeName), [](SceneLoaderAsync& s, const F& f) {
        s.CanvasScaler = Ref<engine::CanvasScaler>(f, "CanvasScaler");
        // Three separate logo nodes are bound, and each may be null on its own.
        s.logo_CH = f.Has("logo_CH") ? f.NodeRef("logo_CH") : nullptr;
        s.logo_JP = f.Has("logo_JP") ? f.NodeRef("logo_JP") : nullptr;
        s.logo_EN = f.Has("logo_EN") ? f.NodeRef("logo_EN") : nullptr;
        s.progressBar = Ref<engine::Slider>(f, "progressBar");
        s.stallText = Ref<engine::Text>(f, "stallText");
        // Optional tuning: the loader's existing stallSeconds serves as the fallback.
        s.stallSeconds = static_cast<float>(f.Number("stallSeconds", s.stallSeconds));
    });
    registry.Register<UIStation>(std::string(UIStation::kTypeName), [](UIStation& s, const F& f) {
        // This string goes through a setter because the station keeps it private; TextAppVersion
        // later shows it through AppVertion().
        s.SetAppVertion(f.Text("AppVertion"));
    });
    registry.Register<CanvasMain>(std::string(CanvasMain::kTypeName), [](CanvasMain& c, const F& f) {
        // A shorthand for the node fields below. It captures the reader by reference, so it must
        // not outlive this binder call.
        auto node = [&f](const char* name) -> engine::Node* { return f.Has(name) ? f.NodeRef(name) : nullptr; };
        c.CanvasScalerThis = Ref<engine::CanvasScaler>(f, "CanvasScalerThis");
        c.canvasBottom = node("canvasBottom");
        c.canvasMiddle = node("canvasMiddle");
        c.canvasPlay = node("canvasPlay");
        c.gamePlay = Ref<engine::Button>(f, "gamePlay");
        c.logo = Ref<engine::Image>(f, "logo");
        c.JP = node("JP");
        c.CH = node("CH");
        c.EN = node("EN");
        c.Option = Ref<engine::Button>(f, "Option");
        c.Item = Ref<engine::Button>(f, "Item");
        c.pause = Ref<engine::Button>(f, "pause");
    });
    registry.Register<CanvasPlay>(std::string(CanvasPlay::kTypeName), [](CanvasPlay& c, const F& f) {
        // These are the score display's targets; the binder sets no text or slider value, it only
        // connects them.
        c.canvas = Ref<engine::Canvas>(f, "canvas");
        c.scoreText = Ref<engine::Text>(f, "scoreText");
        c.catBar = Ref<engine::Slider>(f, "catBar");
        c.bloodText = Ref<engine::Text>(f, "bloodText");
    });
    registry.Register<PopupRevive>(std::string(PopupRevive::kTypeName), [](PopupRevive& p, const F& f) {
        Popup(p, f);
        // Both answer buttons are separate references, so one can be absent while the other still
        // works.
        p.no = Ref<engine::Button>(f, "no");
        p.revive = Ref<engine::Button>(f, "revive");
        p.reviveAnime = Ref<engine::Animator>(f, "reviveAnime");
        p.text = Ref<engine::Image>(f, "text");
    });
    registry.Register<PopupReward>(std::string(PopupReward::kTypeName), [](PopupReward& p, const F& f) {
        Popup(p, f);
        p.close = Ref<engine::Button>(f, "close");
        p.share = Ref<engine::Button>(f, "share");
        p.playagain = Ref<engine::Button>(f, "playagain");
        p.Logo = Ref<engine::Image>(f, "Logo");
        p.scoreText = Ref<engine::Text>(f, "scoreText");
        p.cat = Ref<engine::Image>(f, "cat");
        p.catName = Ref<engine::Text>(f, "catName");
        p.catInfo = Ref<engine::Text>(f, "catInfo");
        p.lightAnime = Ref<engine::Animator>(f, "lightAnime");
        // A plain node rather than a component, hence NodeRef instead of Ref.
        p.newTip = f.Has("newTip") ? f.NodeRef("newTip") : nullptr;
    });
    registry.Register<PopupStartAnimation>(std::string(PopupStartAnimation::kTypeName),
                                           [](PopupStartAnimation& p, const F& f) {
                                               Popup(p, f);
                                               // If this stays null, PlayAnime does nothing, but
                                               // the popup still hides itself after its delay.
                                               p.startAnime = Ref<engine::Animator>(f, "startAnime");
                                           });
    registry.Register<PopupTutorial>(std::string(PopupTutorial::kTypeName), [](PopupTutorial& p, const F& f) {
        Popup(p, f);
        // Start attaches the tap handler to this button, so it has to be bound before Start runs;
        // with null no handler is added.
        p.close = Ref<engine::Button>(f, "close");
        // ShowType tests each page for null, so a scene with a single page still works. delayTime
        // is not read from the scene and stays at 1.5.
        p.type1 = f.Has("type1") ? f.NodeRef("type1") : nullptr;
        p.type2 = f.Has("type2") ? f.NodeRef("type2") : nullptr;
    });
    registry.Register<PopupPause>(std::string(PopupPause::kTypeName), [](PopupPause& p, const F& f) {
        Popup(p, f);
        p.close = Ref<engine::Button>(f, "close");
        p.backMain = Ref<engine::Button>(f, "backMain");
        p.tryAgain = Ref<engine::Button>(f, "tryAgain");
    });
    registry.Register<PopupQuit>(std::string(PopupQuit::kTypeName), [](PopupQuit& p, const F& f) {
        Popup(p, f);
        // QuitGroup is optional in the same way as the two buttons.
        p.QuitGroup = f.Has("QuitGroup") ? f.NodeRef("QuitGroup") : nullptr;
        p.ButtonQuit = Ref<engine::Button>(f, "ButtonQuit");
        p.ButtonClose = Ref<engine::Button>(f, "ButtonClose");
    });
    registry.Register<PopupLoading>(std::string(PopupLoading::kTypeName), [](PopupLoading& p, const F& f) {
        Popup(p, f);
        // The blocking image and the loading image have different types, and Ref yields null if
        // the reference cannot be resolved as the type asked for.
        p.RawImageBlock = Ref<engine::RawImage>(f, "RawImageBlock");
        p.ImageLoading = Ref<engine::Image>(f, "ImageLoading");
    });
    registry.Register<TextLocalization>(std::string(TextLocalization::kTypeName), [](TextLocalization& t, const F& f) {
        t.LocalizationID = f.Text("LocalizationID");
        t.Language = LanguageOf(f);
    });
    registry.Register<TMProUILocaliztion>(std::string(TMProUILocaliztion::kTypeName),
                                          [](TMProUILocaliztion& t, const F& f) {
                                              // Only the id, language and font name come from the
                                              // scene; Awake finds the text on the component's own
                                              // node.
                                              t.LocalizationID = f.Text("LocalizationID");
                                              t.Language = LanguageOf(f);
                                              t.FontName = f.Text("FontName");
                                          });
    registry.Register<TMProLocaliztion>(std::string(TMProLocaliztion::kTypeName), [](TMProLocaliztion& t, const F& f) {
        t.LocalizationID = f.Text("LocalizationID");
        t.Language = LanguageOf(f);
        // An empty name is meaningful: Apply then takes the table's default text-renderer font.
        t.FontName = f.Text("FontName");
    });
    registry.Register<TextAppVersion>(std::string(TextAppVersion::kTypeName), [](TextAppVersion& t, const F& f) {
        t.AppVersion = f.Text("AppVersion");
    });
}

}  // namespace sudsy
