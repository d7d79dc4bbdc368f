#pragma once
// The main screen: start, options, collection and pause buttons, the logo and start-button art
// in the player's language, the language decoration of the title, and the node of the play-time
// controls. The game root switches it with the play screen.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/data/GetNewCatManager.h"
#include "game/ui/IDpiObserver.h"

namespace engine {
class Node;
class Button;
class Image;
class CanvasScaler;
}  // namespace engine

namespace sudsy {

class CanvasMain final : public engine::Component, public IDpiObserver, public GetNewCatManager::iProgressObserver {
public:
    static constexpr std::string_view kTypeName = "CanvasMain";
    std::string_view TypeName() const override { return kTypeName; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Init();
    void Notified(int64_t) override {}
    void ShowMain(bool enabled);
    void ShowPlay(bool enabled);
    void PauseUnable(bool enable);
    bool IsCanvasMiddleActive() const;
    void UpdateDPI(sDpiValue value) override;

    // Button handlers.
    void PlayGame();
    void OpenOption();
    void OpenItem();
    void OpenPause();

    // Set in the scene.
    engine::Ref<engine::CanvasScaler> CanvasScalerThis;
    engine::Ref<engine::Node> canvasBottom;
    engine::Ref<engine::Node> canvasMiddle;
    engine::Ref<engine::Node> canvasPlay;
    engine::Ref<engine::Button> gamePlay;
    engine::Ref<engine::Image> logo;
    engine::Ref<engine::Node> JP, CH, EN;
    engine::Ref<engine::Button> Option;
    engine::Ref<engine::Button> Item;
    engine::Ref<engine::Button> pause;
    // Taken from gamePlay on the first frame.
    engine::Ref<engine::Image> startImage;

private:
    void OpenStartAnimation();
    void DelayStartTutorial();
    engine::Task<void> ChangeLocalization();
    void ChangeMainCat();
    bool dpiRegistered_ = false;
};

}  // namespace sudsy
