#pragma once
// The start-up scene's loader: picks the logo by language, brings the services up one frame at
// a time, loads the game scene while every asset group preloads, shows the preload's progress,
// and removes the loading screen when the game root has finished initialising.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/core/IInitialObserver.h"

namespace engine {
class CanvasScaler;
class Canvas;
class Node;
class Slider;
class Text;
class Scene;
}  // namespace engine

namespace sudsy {

class PreLoadSystem;

class SceneLoaderAsync final : public engine::Component, public IInitialObserver {
public:
    static constexpr std::string_view kTypeName = "SceneLoaderAsync";
    std::string_view TypeName() const override { return kTypeName; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnInitialEnd() override;

    // Set in the scene.
    engine::Ref<engine::CanvasScaler> CanvasScaler;
    engine::Ref<engine::Node> logo_CH;
    engine::Ref<engine::Node> logo_JP;
    engine::Ref<engine::Node> logo_EN;
    // The progress bar (done locations / all) and the line that names a preload that stalls.
    engine::Ref<engine::Slider> progressBar;
    engine::Ref<engine::Text> stallText;
    // Game seconds (real time on a window) without preload progress before the stall shows.
    float stallSeconds = 20.0f;

    sudsy::PreLoadSystem* PreLoadSystem() const { return preLoad_.Get(); }

private:
    void LogoLanguageChange();
    engine::Task<void> StartUp();
    engine::Task<void> LoadGameScene();
    engine::Task<void> WatchProgress();
    void OnSceneLoaded(engine::Scene& scene);

    engine::Ref<sudsy::PreLoadSystem> preLoad_;
    uint64_t loadedSubscription_ = 0;
    bool stallReported_ = false;
};

}  // namespace sudsy
