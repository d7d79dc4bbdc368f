#pragma once
// The debug overlay: a cheat flag set in the scene (it also keeps analytics quiet), a frame-rate
// label shown when cheating is allowed, and the S key that saves the player data.
#include <string_view>

#include "engine/core/Object.h"
#include "engine/task/Disposable.h"
#include "game/core/IUpdateMono.h"
#include "game/core/SingletonMono.h"
#include "game/util/FramesPerSecond.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace sudsy {

class Debugger final : public SingletonMono<Debugger>, public IUpdateMono {
public:
    static constexpr std::string_view kTypeName = "Debugger";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool CanCheat() const { return cancheat; }
    void ShowFPS();

    void UpdateDo() override;
    void FixedUpdateDo() override {}
    bool IsEnable() override { return Enabled(); }
    bool IsActive() override;

    // Scene data; code never changes the flag.
    bool cancheat = false;
    engine::Ref<engine::Text> TextFPS;
    engine::Ref<engine::Button> FPS;

private:
    void StartFPSRefresh();
    engine::Disposable fpsRefresh_;
    bool listed_ = false;
};

}  // namespace sudsy
