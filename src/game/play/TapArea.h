#pragma once
// The area of the screen that the player presses. Presses reach it as pointer presses on its
// world collider (mouse or touch) and, on a desktop, as the space bar held like a finger. It
// tells its observers of each press and release; while a press is held past CATDELAYTIME it sets
// the cat back to its first pose on every frame.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/IUpdateMono.h"
#include "game/ui/IDpiObserver.h"
#include "game/util/ObserverList.h"

namespace engine {
class Node;
}

namespace sudsy {

class StageManager;

struct TapAreaInterfaces {
    class iTapAreaObserve {
    public:
        virtual ~iTapAreaObserve() = default;
        virtual void Tap() = 0;
        virtual void UnTap() = 0;
    };
    class iTapAreaSubject {
    public:
        virtual ~iTapAreaSubject() = default;
        virtual void Register(iTapAreaObserve* observe) = 0;
        virtual void UnRegister(iTapAreaObserve* observe) = 0;
        virtual void NotifyTap() = 0;
        virtual void NotifyUnTap() = 0;
    };
};

class TapArea final : public engine::Component,
                      public TapAreaInterfaces,
                      public TapAreaInterfaces::iTapAreaSubject,
                      public IUpdateMono,
                      public IDpiObserver {
public:
    static constexpr std::string_view kTypeName = "TapArea";
    std::string_view TypeName() const override { return kTypeName; }

    void Register(iTapAreaObserve* observe) override;
    void UnRegister(iTapAreaObserve* observe) override;
    void NotifyTap() override;
    void NotifyUnTap() override;
    bool IsRegistered(iTapAreaObserve* observe) const { return tapObs.Contains(observe); }

    // A finger (or the space bar) going down and up on the area.
    void Press();
    void Release();

    void UpdateDPI(sDpiValue dpiValue) override;

    bool IsActive() override { return true; }
    bool IsEnable() override;
    // The hold check, and the space bar on a desktop.
    void UpdateDo() override;
    void FixedUpdateDo() override {}

    bool IsClick() const { return isClick; }
    // The stage whose cat the hold check sets back (the stage manager sets itself here).
    void SetStageManager(StageManager* stage) { stageMgr = stage; }
    float ClickTime() const { return clickTime; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnPointerDown(const engine::PointerEventData&) override;
    void OnPointerUp(const engine::PointerEventData&) override;

    // Set in the scene (defaults to the own node).
    engine::Ref<engine::Node> thisTrans;

private:
    float currentTime = 0;
    float clickTime = 0;
    bool isClick = false;
    bool spaceHeld_ = false;
    bool dpiRegistered_ = false;
    StageManager* stageMgr = nullptr;
    ObserverList<iTapAreaObserve> tapObs;
};

}  // namespace sudsy
