#pragma once
// The game root: owns the stage manager and the new-cat manager, waits for the preload, brings
// the game up in order, then answers the escape key, the application's pause, focus and quit
// (saving), the rate-us rule and the forwarding operations that the play states use.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/math/Vec.h"
#include "engine/task/Task.h"
#include "game/core/IInitialObserver.h"
#include "game/core/IUpdateMono.h"
#include "game/core/SingletonMono.h"
#include "game/ui/IDpiObserver.h"
#include "game/util/ObserverList.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace sudsy {

class CanvasMain;
class CanvasPlay;
class Background;
class TapArea;
class StageManager;
class GetNewCatManager;

class GameSystem final : public SingletonMono<GameSystem>, public IUpdateMono, public IDpiObserver, public IInitialSubject {
public:
    static constexpr std::string_view kTypeName = "GameSystem";
    GameSystem();
    ~GameSystem() override;

    // ---- static accessors of the root ----
    static Background* BGLayout();
    static sudsy::TapArea* TapArea();
    static StageManager& StageMgr();
    static GetNewCatManager& GetNewCatMgr();
    engine::Node* GameTrans() const { return thisObj.Get(); }

    // ---- screens ----
    void ShowCanvasMain();
    void HideCanvasMain();
    void PauseUnable(bool enable);
    bool IsCanvasMiddleActive() const;

    void ShowReviveParticle();
    void RateRule();
    void ShowRate();

    // ---- background forwarding ----
    void SetBackground(const std::string& objName, bool active);
    void SetMain(bool active);
    void PlayTubAnime();
    void RecoverTubAnime();
    void StopPlayTubAnime();
    void PlayTapAnime();
    void SetTapAnimeLayerWeight(int layer, float weight);

    // ---- initialisation observers ----
    void Register(IInitialObserver* observer) override;
    void NotifyEnd() override;
    bool Initialised() const { return initialised_; }

    void UpdateDPI(sDpiValue dpiValue) override;

    // ---- dispatch ----
    bool IsEnable() override;
    bool IsActive() override;
    void UpdateDo() override;
    void FixedUpdateDo() override {}

    // Close time, version, both save slots.
    void SaveData();

    // ---- engine ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    // Set in the scene.
    engine::Ref<engine::Camera> CameraMain;
    engine::Ref<sudsy::CanvasMain> CanvasMain;
    engine::Ref<sudsy::CanvasPlay> CanvasPlay;
    engine::Ref<engine::Node> thisObj;
    engine::Ref<Background> background;
    engine::Ref<sudsy::TapArea> tapArea;
    float CATDELAYTIME = 0.5f;
    engine::Vec3 reviveParticlePos{0, -3.5f, 0};

private:
    static void ReportStartupProfile();
    engine::Task<void> StartUp();
    engine::Task<void> ShowQuit();
    engine::Task<void> ShowRateAsync();
    engine::Task<void> ReviveParticle();
    void Init();

    std::unique_ptr<StageManager> stageMgr;
    std::unique_ptr<GetNewCatManager> getNewCatManager;
    ObserverList<IInitialObserver> iniObservers;
    bool registeredDispatch_ = false;
    bool dpiRegistered_ = false;
    bool initialised_ = false;
};

}  // namespace sudsy
