#include "app/GameRun.h"

#include <csignal>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentScenes.h"
#include "engine/base/StartupProfile.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "game/GameComponents.h"
#include "game/core/GameSystem.h"
#include "game/data/PlayerDataSystem.h"
#include "game/stage/StageManager.h"

namespace sudsy::app {

namespace {

constexpr double kUnpacedStartSeconds = 5;

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int) { g_stopSignal = 1; }

}  // namespace

void StartGame(engine::Engine& engine) {
    auto& registry = engine.Service<engine::ComponentRegistry>();
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    // The start-up scene names atlases and fonts, so the catalog is read before it loads.
    engine.Service<engine::AssetStore>().InitializeNow();
    engine::StartupProfile::Mark("components registered, catalog read");
    engine::UseContentScenes(engine);
    // The loading screen's frames are not paced; the game root ends that when its main screen
    // is ready, and a start-up that takes longer than this ends it anyway.
    engine.time().UnpaceUntil(engine.time().RealTime() + kUnpacedStartSeconds);
    engine.scenes().LoadSceneAsync(0);  // runs on by itself
}

GameSummary SummariseGame() {
    GameSummary s;
    if (GameSystem::HasInstance()) {
        StageManager& stage = GameSystem::StageMgr();
        s.stage = std::string(EnumName(stage.StateNow()));
        s.score = stage.Scoring().Score();
        s.blood = stage.Scoring().Blood();
    }
    if (PlayerDataSystem::HasInstance() && PlayerDataSystem::Instance().IsLoaded())
        s.plays = PlayerDataSystem::Instance().GetWayProgress(eGetWay::PlayTimes);
    return s;
}

QuitWatch::QuitWatch(engine::Engine& engine) : engine_(engine) {
    g_stopSignal = 0;
    // Installed after the platform, so these replace SDL's own handlers for the two signals.
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    subscription_ = engine.platformEvent.Add([this](const engine::PlatformEvent& e) {
        if (e.type == engine::PlatformEvent::Type::Quit) quitSent_ = true;
    });
}

QuitWatch::~QuitWatch() {
    engine_.platformEvent.Remove(subscription_);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

bool QuitWatch::ShouldStop() const { return engine_.QuitRequested() || g_stopSignal != 0; }

void QuitWatch::Finish() {
    if (quitSent_) return;
    quitSent_ = true;
    engine_.scenes().Broadcast([](engine::Component& c) { c.OnApplicationQuit(); });
}

}  // namespace sudsy::app
