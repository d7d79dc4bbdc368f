// The stage's outside as the game has it: the game root, the UI station, the music, the ads
// and the player's progress.
#include "engine/core/Engine.h"
#include "engine/task/Scheduler.h"
#include "game/audio/MusicSystem.h"
#include "game/core/GameSystem.h"
#include "game/data/GetNewCatManager.h"
#include "game/data/PlayerDataSystem.h"
#include "game/services/AdsSystem.h"
#include "game/stage/IStageRoot.h"
#include "game/stage/StageManager.h"
#include "game/ui/GUIBase.h"
#include "game/ui/UIStation.h"

namespace sudsy {

namespace {

// Holds no data and looks up its target on each call, so creating it touches none of the systems
// behind it. That matters because the game root owns the StageManager, which in turn owns this
// object.
class GameStageRoot final : public IStageRoot {
public:
    void SetMain(bool active) override { Root().SetMain(active); }
    void SetBackground(const std::string& objName, bool active) override { Root().SetBackground(objName, active); }
    void ShowCanvasMain() override { Root().ShowCanvasMain(); }
    void HideCanvasMain() override { Root().HideCanvasMain(); }
    void PauseUnable(bool enable) override { Root().PauseUnable(enable); }
    // The caller must cope with null: StageManager keeps the result in a reference and tests it
    // before use.
    TapArea* GetTapArea() override { return GameSystem::TapArea(); }
    float CatDelayTime() override { return Root().CATDELAYTIME; }
    void PlayTubAnime() override { Root().PlayTubAnime(); }
    void RecoverTubAnime() override { Root().RecoverTubAnime(); }
    void PlayTapAnime() override { Root().PlayTapAnime(); }
    void SetTapAnimeLayerWeight(int layer, float weight) override { Root().SetTapAnimeLayerWeight(layer, weight); }
    void RateRule() override { Root().RateRule(); }
    engine::Node* GameTrans() override { return Root().GameTrans(); }
    void ShowReviveParticle() override { Root().ShowReviveParticle(); }

    // Returns before the popup is up, since the load runs in a routine. That routine captures
    // nothing of this object and may finish after it is gone, so a caller whose `shown` uses its
    // own members has to guard them, as StageManager::SetTutorial does with its lifetime token.
    void OpenPopup(eUI kind, std::function<void()> shown) override {
        engine::Engine::Current().scheduler().StartRoutine([kind, shown = std::move(shown)]() -> engine::Task<void> {
            GUIBase* popup = co_await UIStation::CanvasOf(kind);
            // A popup that did not load is skipped, yet `shown` still runs, so it does not prove
            // that the popup is visible.
            if (popup) popup->Show();
            // Calling an empty std::function throws, and callers such as OpenRevive do pass an
            // empty one.
            if (shown) shown();
        });
    }
    bool IsPopupOpen(eUI kind) override { return UIStation::IsOpen(kind); }

    // The fixed `true` asks for the looping playback that the interface promises.
    void PlayBGM(BGMName bgm) override { MusicSystem::Instance().PlayBGM(bgm, true); }
    void SetBGMVolume(float volume) override { MusicSystem::Instance().SetBGMVolume(volume); }
    void SetLoopSoundMute(bool mute) override { MusicSystem::Instance().SetLoopSoundMute(mute); }
    void PlaySound(SoundName sound) override { MusicSystem::Instance().PlaySound(sound); }

    void ShowBanner() override { AdsSystem::Instance().ShowBanner(); }
    void HideBanner() override { AdsSystem::Instance().HideBanner(); }
    void ShowInterstitial() override { AdsSystem::Instance().ShowInterstitial(); }

    void ResetPlayerScore() override { PlayerDataSystem::Instance().ResetScore(); }
    // Play counts add up from call to call, while the score below is handed over as a value.
    void AddPlayTimes() override { GameSystem::GetNewCatMgr().AddProgress(eGetWay::PlayTimes); }
    void SetMaxScoreProgress(int score) override { GameSystem::GetNewCatMgr().SetProgress(eGetWay::MaxScore, score); }

private:
    static GameSystem& Root() { return GameSystem::Instance(); }
};

}  // namespace

// Defined here, not beside the other constructors, so that StageManager.cpp needs none of the game
// root, popup, music or ad headers. A caller with its own IStageRoot uses the other constructor
// and never creates a GameStageRoot.
StageManager::StageManager() : StageManager(std::make_unique<GameStageRoot>()) {}

}  // namespace sudsy
