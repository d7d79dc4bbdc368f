/*
 * Runs the start-up scene with two routines side by side. StartUp brings up the services and then
 * begins the game scene load and the preload, while WatchProgress polls the preload's counters for
 * the bar. Once the game scene is loaded, the loader registers with the game root, whose closing
 * notification reaches OnInitialEnd and takes the loading screen down.
 */
#include "game/core/SceneLoaderAsync.h"

#include <fmt/format.h>

#include "engine/base/StartupProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/assets/PreLoadSystem.h"
#include "game/assets/ResourceStation.h"
#include "game/core/GameSystem.h"
#include "game/data/LocalizationTable.h"
#include "game/data/PlayerDataSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/services/AdsSystem.h"
#include "game/services/NetworkMonitor.h"
#include "game/ui/DpiSystem.h"

namespace sudsy {

namespace {
// Used both to load the scene and to recognise it in OnSceneLoaded, so the two cannot drift apart.
constexpr int kGameSceneIndex = 1;
engine::Engine& E() { return engine::Engine::Current(); }
}  // namespace

void SceneLoaderAsync::Awake() {
    LogoLanguageChange();
    DpiSystem::SetDPI();
    preLoad_ = GetNode().GetComponent<sudsy::PreLoadSystem>();
    // The bar and both routines are still needed after the game scene has replaced this one.
    engine::DontDestroyOnLoad(&GetNode());
}

void SceneLoaderAsync::Start() {
    // The preload is the last of the steps, frames away: its decoding begins now, on the workers.
    sudsy::PreLoadSystem::PrefetchGroups();
    StartRoutine([this] { return StartUp(); });
    StartRoutine([this] { return WatchProgress(); });
}

void SceneLoaderAsync::OnDestroy() {
    // Zero means StartUp never got as far as subscribing.
    if (loadedSubscription_) E().scenes().sceneLoaded.Remove(loadedSubscription_);
}

void SceneLoaderAsync::LogoLanguageChange() {
    // Called before the language is read, so the logo follows whatever it switches to.
    PlayerPrefsSystem::SwitchLanguage();
    const eLanguage language = PlayerPrefsSystem::NowLanguage();
    engine::LogInfo(fmt::format("LanguageNow: {}", EnumName(language)));
    const bool chinese = language == eLanguage::ZH_TW || language == eLanguage::ZH_CH;
    const bool japanese = language == eLanguage::JP;
    if (engine::Node* n = logo_CH.Get()) n->SetActive(chinese);
    if (engine::Node* n = logo_JP.Get()) n->SetActive(japanese);
    // English is the fallback: any language that is neither Chinese nor Japanese gets this logo,
    // so exactly one of the three is chosen.
    if (engine::Node* n = logo_EN.Get()) n->SetActive(!chinese && !japanese);
}

// One step per frame, in this order; each ends by waiting a frame.
engine::Task<void> SceneLoaderAsync::StartUp() {
    E().time().SetTargetFrameRate(60);
    NetworkMonitor::Instance().Initialize();
    co_await engine::NextFrame{};

    DpiSystem::SetDPI();
    co_await engine::NextFrame{};

    if (engine::CanvasScaler* scaler = CanvasScaler.Get())
        scaler->SetReferenceResolution(DpiSystem::GetDpiValue().Resolutions);
    co_await engine::NextFrame{};

    engine::LogInfo("AdsSystem.Instance.Initialize()");
    AdsSystem::Instance().Initialize();
    engine::LogInfo("PlayerDataSystem.Instance.Init()");
    PlayerDataSystem::Instance().Init();
    // Asked for again because the call in Awake came before PlayerDataSystem was initialised.
    PlayerPrefsSystem::SwitchLanguage();
    co_await engine::NextFrame{};

    ResourceStation::Instance().Initialize();
    co_await engine::NextFrame{};

    // Of the three scene events only the loaded one does anything here.
    engine::Ref<SceneLoaderAsync> self(this);
    // Subscribed before the load begins; if the event were missed, the loader would never register
    // and its screen would stay. The lambda holds a reference instead of the bare pointer, so an
    // event after the loader's end does nothing.
    loadedSubscription_ = E().scenes().sceneLoaded.Add([self](engine::Scene& scene, engine::LoadSceneMode) {
        if (self) self->OnSceneLoaded(scene);
    });
    co_await engine::NextFrame{};

    PlayerPrefsSystem::SetIsLoading(true);
    // The scene load is not a routine of this loader: its canvas goes away before it ends.
    LoadGameScene();
    engine::StartupProfile::Mark("game scene load and every group's preload begun");
    if (sudsy::PreLoadSystem* preload = preLoad_.Get()) preload->Preload();
    else engine::LogError("SceneLoaderAsync: no PreLoadSystem on the loader's node; nothing preloads");
}

// StartUp does not await this, so the preload begins while the scene is still loading.
engine::Task<void> SceneLoaderAsync::LoadGameScene() {
    co_await E().scenes().LoadSceneAsync(kGameSceneIndex);
    while (!sudsy::PreLoadSystem::Preloaded()) co_await engine::NextFrame{};
}

void SceneLoaderAsync::OnSceneLoaded(engine::Scene& scene) {
    if (scene.BuildIndex() != kGameSceneIndex) return;
    engine::StartupProfile::Mark("game scene loaded");
    // Observers are told in the order of registration, so the loading screen goes before the ads
    // facade is called.
    GameSystem::Instance().Register(this);
    GameSystem::Instance().Register(&AdsSystem::Instance());
}

// The bar follows the groups done; a preload that stops moving for stallSeconds is named on
// the screen and in the log, once, and the window goes on answering.
engine::Task<void> SceneLoaderAsync::WatchProgress() {
    // No real count is -1, so the first pass always counts as a change and stamps the time.
    int lastDone = -1;
    double lastChange = E().time().GameTime();
    while (!sudsy::PreLoadSystem::Preloaded()) {
        const int begun = sudsy::PreLoadSystem::GroupPreloadsBegun();
        const int done = sudsy::PreLoadSystem::GroupPreloadsDone();
        // With 3 of 12 groups done the bar stands at 0.25. Before any group has begun it stays at
        // 0, which also avoids dividing by zero.
        if (engine::Slider* bar = progressBar.Get())
            bar->SetValue(begun > 0 ? static_cast<float>(done) / static_cast<float>(begun) : 0.0f);
        const double now = E().time().GameTime();
        if (done != lastDone) {
            lastDone = done;
            lastChange = now;
        }
        // The time runs from the last change of the done count. With the default of 20 seconds and
        // the last group finished at second 31, the stall is reported in the first frame at or
        // after second 51.
        if (begun > 0 && !stallReported_ && now - lastChange >= stallSeconds) {
            stallReported_ = true;
            const std::string missing = sudsy::PreLoadSystem::PendingGroups();
            engine::LogError(fmt::format("Loading has stopped: the asset groups {} did not finish preloading", missing));
            if (engine::Text* text = stallText.Get()) {
                text->SetText(fmt::format("Still loading: {}", missing));
                text->GetNode().SetActive(true);
            }
        }
        co_await engine::NextFrame{};
    }
    // The loop can end before it has drawn the last group, or without a single pass, so the full
    // bar is set here.
    if (engine::Slider* bar = progressBar.Get()) bar->SetValue(1);
}

void SceneLoaderAsync::OnInitialEnd() {
    if (engine::Canvas* canvas = GetNode().GetComponent<engine::Canvas>()) canvas->SetEnabled(false);
    // The node is switched off, not destroyed, so the scene subscription lasts until OnDestroy.
    GetNode().SetActive(false);
}

}  // namespace sudsy
