/*
 * Brings the game up over several frames once the preload is done, and afterwards acts as the hub
 * through which other code reaches the managers, the background and the canvases. Start launches
 * StartUp, which joins the update dispatch, runs Init and then tells the registered observers.
 * From then on UpdateDo handles the escape key, while pause and quit save the player's data. The
 * forwarding calls do nothing when their scene reference is empty.
 */
#include "game/core/GameSystem.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/base/StartupProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "game/assets/Particle.h"
#include "game/assets/PoolSystem.h"
#include "game/assets/PreLoadSystem.h"
#include "game/assets/eParticleName.h"
#include "game/assets/sFileExtension.h"
#include "game/audio/MusicSystem.h"
#include "game/core/UpdateSystem.h"
#include "game/data/GetNewCatManager.h"
#include "game/data/PlayerDataSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/play/Background.h"
#include "game/play/TapArea.h"
#include "game/services/AnalyticsSystem.h"
#include "game/services/MobileNotification.h"
#include "game/stage/StageManager.h"
#include "game/ui/CanvasMain.h"
#include "game/ui/CanvasPlay.h"
#include "game/ui/Debugger.h"
#include "game/ui/DpiSystem.h"
#include "game/ui/GUIBase.h"
#include "game/ui/UIStation.h"
#include "game/util/Common.h"
#include "game/util/ValueSystem.h"

namespace sudsy {

GameSystem::GameSystem()
    : stageMgr(std::make_unique<StageManager>()), getNewCatManager(std::make_unique<GetNewCatManager>()) {}

GameSystem::~GameSystem() = default;

// The background and the tap area come from scene references and can be null, so callers have to
// test them. The two managers are owned by the root from construction on and are returned by
// reference.
Background* GameSystem::BGLayout() { return Instance().background.Get(); }
sudsy::TapArea* GameSystem::TapArea() { return Instance().tapArea.Get(); }
StageManager& GameSystem::StageMgr() { return *Instance().stageMgr; }
GetNewCatManager& GameSystem::GetNewCatMgr() { return *Instance().getNewCatManager; }

void GameSystem::Awake() {
    // An instance that is already set is kept.
    if (!HasInstance()) SetInstance(this);
    DpiSystem::Instance().Register(this);
    dpiRegistered_ = true;
}

void GameSystem::Start() {
    StartRoutine([this] { return StartUp(); });
}

void GameSystem::OnDestroy() {
    if (dpiRegistered_) DpiSystem::Instance().UnRegister(this);
    // The flag is set only once StartUp has joined the dispatch, so a root destroyed earlier has
    // nothing to remove. The update system may itself be gone at shutdown and is asked for first.
    if (registeredDispatch_ && UpdateSystem::HasInstance()) UpdateSystem::Instance().RemoveFormList(this);
}

// Each wait gives a frame back to the engine between steps. The order matters: Init needs the
// preloaded assets, and the observers may rely on everything Init has set up.
engine::Task<void> GameSystem::StartUp() {
    while (!PreLoadSystem::Preloaded()) co_await engine::NextFrame{};
    engine::StartupProfile::Mark("game root sees the preload done");
    DpiSystem::Instance().Notify();
    co_await engine::NextFrame{};
    // UpdateDo may be called from here on, before Init has run in the next frame, so it must not
    // count on initialised_.
    UpdateSystem::Instance().AddToList(this);
    registeredDispatch_ = true;
    co_await engine::NextFrame{};
    MobileNotification::Init();
    Init();
    engine::StartupProfile::Mark("game root initialised");
    co_await engine::NextFrame{};
    // The loader takes its loading screen away in this call, so whatever the player sees next has
    // to be ready by now.
    NotifyEnd();
    // The main screen is interactive: frames keep the frame rate's pace from here on.
    engine::Engine::Current().time().UnpaceUntil(0);
    ReportStartupProfile();
}

// --profile-startup: the main screen is ready, so the profile ends here.
void GameSystem::ReportStartupProfile() {
    if (!engine::StartupProfile::Enabled()) return;
    engine::StartupProfile::Mark("main screen ready");
    // Read before the report is built, so the time spent formatting and printing is not part of
    // it.
    const double monotonic = engine::StartupProfile::Monotonic();
    engine::StartupProfile::Finish();
    std::vector<std::string> lines = engine::StartupProfile::Report();
    lines.push_back(fmt::format("Main screen ready at {:.4f} s on the monotonic clock", monotonic));
    for (const std::string& line : lines) {
        engine::LogInfo(line);
        fmt::print(stderr, "{}\n", line);
    }
}

// initialised_ turns true only after the last step, so Initialised() still answers false to code
// called from within this method.
void GameSystem::Init() {
    // Analytics leave out a cheating run's scores; the scene's debug overlay says whether it is one.
    AnalyticsSystem::SetCheatQuery([] { return Debugger::HasInstance() && Debugger::Instance().CanCheat(); });
    ValueSystem::Instance().Init();
    if (CanvasMain) CanvasMain->Init();
    stageMgr->Initialize();
    MusicSystem::Instance().SetBGMVolumeDown(true);
    if (background) background->Initialize();
    initialised_ = true;
}

// StartUp notifies once, so an observer has to register before that to be told.
void GameSystem::Register(IInitialObserver* observer) { iniObservers.Add(observer); }

void GameSystem::NotifyEnd() {
    iniObservers.ForEach([](IInitialObserver& o) { o.OnInitialEnd(); });
}

// ---- screens ----

void GameSystem::ShowCanvasMain() {
    // CanvasMain carries both a main part and a play part, so one is hidden as the other is shown.
    // The separate CanvasPlay follows the play part.
    if (CanvasMain) {
        CanvasMain->ShowMain(true);
        CanvasMain->ShowPlay(false);
    }
    if (CanvasPlay) CanvasPlay->Show(false);
}

void GameSystem::HideCanvasMain() {
    // Mirror of ShowCanvasMain: a part added to one has to be handled in the other, or two screens
    // show at once.
    if (CanvasMain) {
        CanvasMain->ShowMain(false);
        CanvasMain->ShowPlay(true);
    }
    if (CanvasPlay) CanvasPlay->Show(true);
}

void GameSystem::PauseUnable(bool enable) {
    if (CanvasMain) CanvasMain->PauseUnable(enable);
}

bool GameSystem::IsCanvasMiddleActive() const { return CanvasMain && CanvasMain->IsCanvasMiddleActive(); }

// ---- rate-us ----

void GameSystem::RateRule() {
    // Only the exact counts 7, 20 and 35 bring up the popup. At 7 it is shown, at 8 it is hidden
    // again, and a count that went from 19 straight to 21 would pass it by.
    const int64_t plays = getNewCatManager->Progress(eGetWay::PlayTimes);
    if (plays == 7 || plays == 20 || plays == 35) ShowRate();
    else UIStation::Hide(eUI::Rate);
}

void GameSystem::ShowRate() {
    if (PlayerPrefsSystem::IsRate()) return;
    UIStation::ShowKind(eUI::Rate);
}

// ---- revive particle ----

void GameSystem::ShowReviveParticle() { ReviveParticle(); }

engine::Task<void> GameSystem::ReviveParticle() {
    // Copied before the wait, so a later change of the field does not move an effect already asked
    // for.
    const engine::Vec3 pos = reviveParticlePos;
    // The pool may answer frames later, when this root may be destroyed. The reference is tested
    // after the wait, before anything else is done.
    engine::Ref<GameSystem> self(this);
    Particle* particle = nullptr;
    try {
        particle = co_await PoolSystem::Instance().Get<Particle>(
            eBundle::Particle, std::string(EnumName(eParticleName::ParticleRevive)), std::string(sFileExtension::Prefab),
            thisObj.Get());
    } catch (const engine::Cancelled&) {
        // Cancelling is no failure, so it is passed on unlogged; this clause has to stand before
        // the general one.
        throw;
    } catch (const std::exception& e) {
        engine::LogError(fmt::format("The revive effect cannot be shown: {}", e.what()));
        co_return;
    }
    if (!self || !particle) co_return;
    // A pooled particle may still have the scale and position of its last use, so both are set
    // each time.
    particle->GetNode().SetLocalScale({1, 1, 1});
    particle->GetNode().SetLocalPosition(pos);
    // Played only once the particle is there, so an effect that fails to load stays silent too.
    MusicSystem::Instance().PlaySound(SoundName::Revive);
}

// ---- background forwarding ----

void GameSystem::SetBackground(const std::string& objName, bool active) {
    if (background) background->SetBackground(objName, active);
}
void GameSystem::SetMain(bool active) {
    if (background) background->SetMain(active);
}
void GameSystem::PlayTubAnime() {
    if (background) background->PlayTubAnime();
}
void GameSystem::RecoverTubAnime() {
    if (background) background->RecoverTubAnime();
}
void GameSystem::StopPlayTubAnime() {
    if (background) background->StopPlayTubAnime();
}
void GameSystem::PlayTapAnime() {
    if (background) background->PlayTapAnime();
}
void GameSystem::SetTapAnimeLayerWeight(int layer, float weight) {
    // The tub can be missing even when there is a background, so both are tested.
    if (background && background->Tub()) background->Tub()->SetLayerWeight(layer, weight);
}

void GameSystem::UpdateDPI(sDpiValue dpiValue) {
    if (engine::Camera* camera = CameraMain.Get()) camera->SetOrthographicSize(dpiValue.CameraSize);
    if (sudsy::TapArea* area = tapArea.Get())
        area->GetNode().SetLocalScale({dpiValue.TapAreaSize, dpiValue.TapAreaSize, dpiValue.TapAreaSize});
}

// ---- dispatch ----

bool GameSystem::IsEnable() { return Enabled(); }
// Without thisObj the root's own node answers. Being active in the hierarchy also takes the
// parents into account, not just the node's own switch.
bool GameSystem::IsActive() { return thisObj ? thisObj->ActiveInHierarchy() : GetNode().ActiveInHierarchy(); }

void GameSystem::UpdateDo() {
    if (!engine::Engine::Current().input().GetKeyDown(engine::Key::Escape)) return;
    // Open popups take the key first; only the main screen offers to quit.
    const bool taken = UIStation::Instance().EscapeDo();
    if (!taken && IsCanvasMiddleActive()) ShowQuit();
}

// UpdateDo starts this without awaiting it, so no caller would see an error. A popup that fails to
// load is logged here and the game goes on.
engine::Task<void> GameSystem::ShowQuit() {
    GUIBase* popup = nullptr;
    try {
        popup = co_await UIStation::CanvasOf(eUI::Quit);
    } catch (const engine::Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        engine::LogError(fmt::format("The quit popup cannot be shown: {}", e.what()));
        co_return;
    }
    if (popup) popup->Show();
}

// ---- leaving ----

void GameSystem::SaveData() {
    auto& data = PlayerDataSystem::Instance();
    if (!data.IsLoaded()) return;  // nothing was read yet, so nothing may overwrite the slots
    // The close time and the version are set before Save so that they are part of what is written.
    data.SetCloseAppTime(Common::Now());
    data.SetAppVersion(engine::Engine::Current().Service<engine::Device>().AppVersion());
    data.Save();
}

void GameSystem::OnApplicationPause(bool paused) {
    if (!paused) return;
    // Saved on pause as well as on quit, because a mobile system may end a paused application
    // without any quit call.
    SaveData();
    MobileNotification::DoNotification();
}

void GameSystem::OnApplicationFocus(bool focused) {
    if (focused) MobileNotification::CancelPush();
}

void GameSystem::OnApplicationQuit() {
    SaveData();
    MobileNotification::DoNotification();
}

}  // namespace sudsy
