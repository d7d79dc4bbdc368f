/*
 * Connects the main screen's buttons to their actions and fits its art to the player's language.
 * Start binds each button to a method, which either begins a game, with an animation first and the
 * Tutorial state a second later, or waits for a popup from UIStation and shows it. ShowMain
 * switches the menu nodes and also sets off the language refresh. Popups and sprites arrive
 * asynchronously, so code that resumes later checks again that what it uses is there.
 */
#include "game/ui/CanvasMain.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/assets/AtlasStation.h"
#include "game/audio/MusicSystem.h"
#include "game/core/GameSystem.h"
#include "game/data/LocalizationTable.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/services/AdsSystem.h"
#include "game/stage/StageManager.h"
#include "game/ui/DpiSystem.h"
#include "game/ui/PopupPause.h"
#include "game/ui/PopupStartAnimation.h"
#include "game/ui/UIStation.h"
#include "game/util/Common.h"

namespace sudsy {

namespace {

template <class Fn>
void Bind(engine::Button* button, CanvasMain* screen, Fn handler) {
    if (!button) return;
    // The handler holds a Ref instead of the raw screen pointer, so a click does nothing once the
    // Ref is empty.
    engine::Ref<CanvasMain> self(screen);
    button->onClick.Add([self, handler] {
        if (CanvasMain* s = self.Get()) (s->*handler)();
    });
}

engine::Task<void> OpenPauseWhenLoaded() {
    PopupPause* popup = co_await UIStation::Canvas<PopupPause>();
    if (!popup) co_return;
    popup->Show();
    // Pausing waits until the popup has been shown. If none was loaded, the return above leaves
    // the stage running and the time scale as it was, so the player is not stuck in a frozen game.
    if (GameSystem::HasInstance()) GameSystem::StageMgr().IsPause(true);
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
    engine::Engine::Current().time().SetTimeScale(0);
}

engine::Task<void> ShowThenSound(eUI kind) {
    GUIBase* popup = nullptr;
    try {
        popup = co_await UIStation::CanvasOf(kind);
    } catch (const engine::Cancelled&) {
        // Cancellation is passed on to the awaiting side and not logged as a popup that failed.
        throw;
    } catch (const std::exception& e) {
        engine::LogError(fmt::format("The popup {} cannot be shown: {}", EnumName(kind), e.what()));
        co_return;
    }
    if (!popup) co_return;
    popup->Show();
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
}

}  // namespace

void CanvasMain::Awake() {
    DpiSystem::Instance().Register(this);
    dpiRegistered_ = true;
}

void CanvasMain::OnDestroy() {
    // Undoes only what Awake did; if Awake never ran, there is nothing to remove.
    if (dpiRegistered_) DpiSystem::Instance().UnRegister(this);
    if (GameSystem::HasInstance()) GameSystem::GetNewCatMgr().UnRegister(eGetWay::MaxScore, this);
}

void CanvasMain::Start() {
    Bind(Option.Get(), this, &CanvasMain::OpenOption);
    Bind(gamePlay.Get(), this, &CanvasMain::PlayGame);
    Bind(Item.Get(), this, &CanvasMain::OpenItem);
    Bind(pause.Get(), this, &CanvasMain::OpenPause);
    // Until this line has run startImage is empty, and ChangeLocalization passes over the start
    // button's art.
    if (engine::Button* start = gamePlay.Get()) startImage = start->GetNode().GetComponent<engine::Image>();
}

void CanvasMain::Init() { GameSystem::GetNewCatMgr().Register(eGetWay::MaxScore, this); }

void CanvasMain::ShowMain(bool enabled) {
    if (engine::Node* n = canvasBottom.Get()) n->SetActive(enabled);
    if (engine::Node* n = canvasMiddle.Get()) n->SetActive(enabled);
    // Runs when hiding as well as when showing, and is not awaited: the sprites may change after
    // ShowMain has returned.
    ChangeLocalization();
}

void CanvasMain::ShowPlay(bool enabled) {
    if (engine::Node* n = canvasPlay.Get()) n->SetActive(enabled);
}

void CanvasMain::PauseUnable(bool enable) {
    if (engine::Button* b = pause.Get()) b->SetInteractable(enable);
}

bool CanvasMain::IsCanvasMiddleActive() const {
    engine::Node* n = canvasMiddle.Get();
    return n && n->ActiveSelf();
}

void CanvasMain::UpdateDPI(sDpiValue value) {
    if (engine::CanvasScaler* scaler = CanvasScalerThis.Get()) scaler->SetReferenceResolution(value.Resolutions);
}

void CanvasMain::PlayGame() {
    OpenStartAnimation();
    DelayStartTutorial();
    MusicSystem::Instance().PlaySound(SoundName::StartGame);
    AdsSystem::Instance().HideBanner();
}

void CanvasMain::OpenStartAnimation() { UIStation::Show<PopupStartAnimation>(); }

void CanvasMain::DelayStartTutorial() {
    // The callback captures nothing of this screen, so it does not depend on it a second later; it
    // only needs the GameSystem to exist.
    Common::Delay(1, [] {
        if (GameSystem::HasInstance()) GameSystem::StageMgr().SetState(eStageState::Tutorial);
    });
}

void CanvasMain::OpenOption() { ShowThenSound(eUI::Option); }

void CanvasMain::OpenItem() { ShowThenSound(eUI::Item); }

void CanvasMain::OpenPause() {
    // Calls that do not come from a click meet the same block that PauseUnable sets on the button.
    // With no button assigned, the popup opens.
    if (engine::Button* b = pause.Get(); b && !b->Interactable()) return;
    OpenPauseWhenLoaded();
}

engine::Task<void> CanvasMain::ChangeLocalization() {
    engine::Ref<CanvasMain> self(this);
    PlayerPrefsSystem::SwitchLanguage();
    auto start = co_await AtlasStation::Instance().GetSprite(eBundle::LocalizationAtlas, LocalizationTable::StartButtonName());
    // The screen can go away while a sprite loads, so this check has to follow each await before a
    // member is touched.
    if (!self) co_return;
    // A sprite that did not load leaves the current picture in place.
    if (engine::Image* image = startImage.Get(); image && start) image->SetSprite(start);
    auto logoSprite = co_await AtlasStation::Instance().GetSprite(eBundle::LocalizationAtlas, LocalizationTable::LogoName());
    if (!self) co_return;
    if (engine::Image* image = logo.Get(); image && logoSprite) image->SetSprite(logoSprite);
    ChangeMainCat();
}

void CanvasMain::ChangeMainCat() {
    const eLanguage language = PlayerPrefsSystem::NowLanguage();
    // One of the three decorations is chosen: ZH_TW and ZH_CH show CH, JP shows JP, and any other
    // language falls to EN.
    const bool chinese = language == eLanguage::ZH_TW || language == eLanguage::ZH_CH;
    const bool japanese = language == eLanguage::JP;
    if (engine::Node* n = CH.Get()) n->SetActive(chinese);
    if (engine::Node* n = JP.Get()) n->SetActive(japanese);
    if (engine::Node* n = EN.Get()) n->SetActive(!chinese && !japanese);
}

}  // namespace sudsy
