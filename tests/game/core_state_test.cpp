// The state-machine base: every change ends the current state and starts the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/stage/StageStateContext.h"

using namespace sudsy;

namespace {

// Drives a StageStateContext with recording states and compares the exact order of calls. The
// states of a test append to one shared list, so the order between two states shows as well as the
// order within one. Each test sets states on the context, then checks the list, the reported
// state, or both.
struct Owner : IStateObject {};

struct Named : StageState {
    Named(IStateObject* o, std::string n, std::vector<std::string>* l, eStageState s = eStageState::MainUI)
        : StageState(o), name(std::move(n)), log(l), now(s) {}
    void StateStart() override {
        log->push_back(name + ".start");
        // The hook runs after the start is recorded, so whatever it triggers is listed behind this
        // state's own start. It is empty unless a test sets it, and calling an empty function
        // would throw.
        if (onStart) onStart();
    }
    void StateUpdate() override { log->push_back(name + ".update"); }
    void StateEnd() override { log->push_back(name + ".end"); }
    eStageState StateNow() const override { return now; }
    std::string name;
    // Not owned: it points to the vector of the test.
    std::vector<std::string>* log;
    eStageState now;
    std::function<void()> onStart;
};

TEST(StateContextTest, ChangesEndTheOldStateBeforeStartingTheNew) {
    Owner owner;
    std::vector<std::string> log;
    StageStateContext context;
    EXPECT_EQ(context.StateNow(), eStageState::None);
    auto a = std::make_shared<Named>(&owner, "a", &log, eStageState::MainUI);
    context.SetState(a);
    context.SetState(std::make_shared<Named>(&owner, "b", &log, eStageState::Tutorial));
    EXPECT_EQ(context.StateNow(), eStageState::Tutorial);
    context.StateUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.end", "b.start", "b.update"}));
}

// The same pointer is not skipped as a change to nothing: the state ends and starts again.
TEST(StateContextTest, SettingTheCurrentStateAgainRestartsIt) {
    Owner owner;
    std::vector<std::string> log;
    StageStateContext context;
    auto a = std::make_shared<Named>(&owner, "a", &log);
    context.SetState(a);
    context.SetState(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.end", "a.start"}));
}

TEST(StateContextTest, AStartThatSetsAnotherStateHandsOverAtOnce) {
    Owner owner;
    std::vector<std::string> log;
    StageStateContext context;
    auto a = std::make_shared<Named>(&owner, "a", &log, eStageState::Fail);
    // This replaces the state while its own StateStart is still running. The running lambda is
    // stored inside that state, so the context has to keep the state alive until the call returns.
    a->onStart = [&] { context.SetState(std::make_shared<Named>(&owner, "b", &log, eStageState::WaitReward)); };
    context.SetState(std::move(a));  // the context holds the only reference once this call is made
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.end", "b.start"}));
    EXPECT_EQ(context.StateNow(), eStageState::WaitReward);
}

TEST(StateContextTest, AnEmptyStateLeavesTheContextWithoutOne) {
    Owner owner;
    std::vector<std::string> log;
    StageStateContext context;
    context.SetState(std::make_shared<Named>(&owner, "a", &log));
    context.SetState(nullptr);
    // With no current state an update does nothing, so the list stays at two entries.
    context.StateUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.end"}));
    EXPECT_EQ(context.State(), nullptr);
    EXPECT_EQ(context.StateNow(), eStageState::None);
}

TEST(StateContextTest, TheBareBaseStateIsNone) {
    Owner owner;
    StageStateContext context;
    context.SetState(std::make_shared<StageState>(&owner));
    EXPECT_EQ(context.StateNow(), eStageState::None);
    EXPECT_EQ(context.State()->StateObject(), &owner);
}

}  // namespace
