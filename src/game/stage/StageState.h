#pragma once
// Base of the stage states. A bare StageState is the state of None: it does nothing.
#include "game/core/IState.h"
#include "game/stage/eStageState.h"

namespace sudsy {

class StageManager;

class StageState : public IState {
public:
    // The owner is the stage manager (StageManager implements IStateObject).
    explicit StageState(IStateObject* stageManager) : IState(stageManager) {}
    void StateStart() override {}
    void StateUpdate() override {}
    void StateEnd() override {}
    virtual eStageState StateNow() const { return eStageState::None; }
    // The owner as StageManager; defined beside StageManager.
    StageManager* StageMgr() const;
};

}  // namespace sudsy
