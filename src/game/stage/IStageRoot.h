#pragma once
// What the stage flow and the play reach outside themselves: the game root's screens and bath,
// the popups, the music, the ads and the progress counters. The game's own implementation
// forwards to GameSystem, UIStation, MusicSystem, AdsSystem and the new-cat manager; keeping it
// behind one interface lets the flow run without a whole game scene.
#include <functional>
#include <string>

#include "game/audio/BGMName.h"
#include "game/audio/SoundName.h"
#include "game/ui/eUI.h"

namespace engine {
class Node;
}

namespace sudsy {

class TapArea;

class IStageRoot {
public:
    virtual ~IStageRoot() = default;

    // ---- screens and bath (the game root) ----
    virtual void SetMain(bool active) = 0;
    virtual void SetBackground(const std::string& objName, bool active) = 0;
    virtual void ShowCanvasMain() = 0;
    virtual void HideCanvasMain() = 0;
    virtual void PauseUnable(bool enable) = 0;
    virtual TapArea* GetTapArea() = 0;
    virtual float CatDelayTime() = 0;
    virtual void PlayTubAnime() = 0;
    virtual void RecoverTubAnime() = 0;
    virtual void PlayTapAnime() = 0;
    virtual void SetTapAnimeLayerWeight(int layer, float weight) = 0;
    virtual void RateRule() = 0;
    // The game root's own node (parent of the hit-result labels).
    virtual engine::Node* GameTrans() = 0;
    virtual void ShowReviveParticle() = 0;

    // ---- popups ----
    // Waits for the popup's load, shows it, then runs `shown` (may be empty).
    virtual void OpenPopup(eUI kind, std::function<void()> shown) = 0;
    virtual bool IsPopupOpen(eUI kind) = 0;

    // ---- music ----
    virtual void PlayBGM(BGMName bgm) = 0;  // looping
    virtual void SetBGMVolume(float volume) = 0;
    virtual void SetLoopSoundMute(bool mute) = 0;
    virtual void PlaySound(SoundName sound) = 0;

    // ---- ads ----
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial() = 0;

    // ---- player data and progress ----
    virtual void ResetPlayerScore() = 0;  // the saved record's current score = 0
    virtual void AddPlayTimes() = 0;
    virtual void SetMaxScoreProgress(int score) = 0;
};

}  // namespace sudsy
