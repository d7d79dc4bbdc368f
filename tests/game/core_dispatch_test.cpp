// The frame dispatcher and the two singleton bases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/task/Task.h"
#include "game/core/Singleton.h"
#include "game/core/UpdateSystem.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Registers Probe objects with UpdateSystem and compares the log they share, which shows who was
// called and in what order. Some tests call UpdatePass directly to look at a single pass; others
// step engine frames to check the dispatcher's subscriptions and lifetime. The singleton test at
// the end does without the fixture, because it needs two engines, one after the other.
class DispatchTest : public testsupport::EngineTest {};

struct Probe : IUpdateMono {
    std::string name;
    std::vector<std::string>* log;
    bool active = true, enabled = true;
    std::function<void()> onUpdate;
    Probe(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void UpdateDo() override {
        log->push_back(name);
        if (onUpdate) onUpdate();
    }
    void FixedUpdateDo() override { log->push_back(name + ".fixed"); }
    // The question itself is logged, while IsActive leaves no trace, so the log tells an object
    // skipped as inactive from one skipped as disabled.
    bool IsEnable() override {
        log->push_back(name + "?enable");
        return enabled;
    }
    bool IsActive() override { return active; }
};

TEST_F(DispatchTest, CallsActiveEnabledObjectsInRegistrationOrderAndAsksActiveFirst) {
    std::vector<std::string> log;
    Probe a("a", &log), b("b", &log), c("c", &log);
    b.active = false;
    c.enabled = false;
    auto& us = UpdateSystem::Instance();
    us.AddToList(&a);
    us.AddToList(&b);
    us.AddToList(&c);
    us.AddToList(&a);  // a second registration changes nothing
    us.UpdatePass();
    // b is inactive and is not even asked whether it is enabled; c is asked, answers no and gets
    // no update.
    EXPECT_EQ(log, (std::vector<std::string>{"a?enable", "a", "c?enable"}));
}

TEST_F(DispatchTest, TheLiveListIsWalkedByIndex) {
    std::vector<std::string> log;
    Probe a("a", &log), b("b", &log), c("c", &log), late("late", &log);
    auto& us = UpdateSystem::Instance();
    us.AddToList(&a);
    us.AddToList(&b);
    us.AddToList(&c);
    // a adds `late`, which runs in the same pass; b removes itself, so c moves into b's place and is skipped.
    a.onUpdate = [&] { us.AddToList(&late); };
    // At index 1 the list goes from a, b, c, late to a, c, late, so index 2 is now late.
    b.onUpdate = [&] { us.RemoveFormList(&b); };
    us.UpdatePass();
    EXPECT_EQ(log, (std::vector<std::string>{"a?enable", "a", "b?enable", "b", "late?enable", "late"}));
    us.RemoveFormList(&b);  // removing what is not registered is a no-op
    // a, c and late remain.
    EXPECT_EQ(us.UpdateMonos().size(), 3u);
}

TEST_F(DispatchTest, FramePassOnEveryFrameFixedPassOnEveryFixedStep) {
    std::vector<std::string> log;
    Probe a("a", &log);
    a.onUpdate = nullptr;
    UpdateSystem::Instance().AddToList(&a);
    Frames(60);
    // Compares whole entries, so counting "a" leaves out "a?enable" and "a.fixed".
    const auto count = [&](const std::string& what) { return std::count(log.begin(), log.end(), what); };
    // The subscriptions start with the dispatcher's first frame.
    EXPECT_EQ(count("a"), 60);
    // 60 frames are one second, so 50 fixed steps mean one every 0.02 s.
    EXPECT_EQ(count("a.fixed"), 50);
    UpdateSystem::Instance().RemoveFormList(&a);
}

TEST_F(DispatchTest, ADestroyedDispatcherCallsNoOneAgain) {
    std::vector<std::string> log;
    Probe a("a", &log);
    UpdateSystem::Instance().AddToList(&a);
    Frames(3);
    // Proves the dispatcher was running; otherwise the empty log at the end would show nothing.
    ASSERT_FALSE(log.empty());
    engine::Destroy(&UpdateSystem::Instance().GetNode());
    Frames(1);  // the destroy takes effect at the end of this frame
    // Cleared only after the destroying frame, in which a may still be called.
    log.clear();
    Frames(10);
    EXPECT_TRUE(log.empty());  // its frame and fixed-step subscriptions went with it
}

TEST_F(DispatchTest, TheDispatcherIsCreatedOnceAndSurvivesSceneLoads) {
    UpdateSystem& first = UpdateSystem::Instance();
    EXPECT_EQ(first.GetNode().Name(), "UpdateSystem");
    EXPECT_EQ(&UpdateSystem::Instance(), &first);
    E().scenes().SetBuildList({"Startup", "Game"});
    // Index 1 in the build list is "Game".
    engine::Task<void> load = E().scenes().LoadSceneAsync(1);
    Frames(2);
    ASSERT_TRUE(load.IsDone());
    EXPECT_EQ(&UpdateSystem::Instance(), &first);
    EXPECT_EQ(first.GetNode().GetScene(), &E().scenes().PersistentScene());
}

TEST_F(DispatchTest, ASceneInstanceIsFoundBeforeOneIsCreated) {
    engine::Node* n = engine::Node::Create("MyDispatcher");
    // Placed before this test's first Instance() call, which must find it.
    UpdateSystem& placed = n->AddComponent<UpdateSystem>();
    EXPECT_EQ(&UpdateSystem::Instance(), &placed);
}

struct Service : Singleton<Service> {
    // Marks an instance: 7 on the first one, 0 on a fresh one.
    int value = 0;
};

TEST(SingletonTest, OneInstanceUntilReplacedAndForgottenWithItsEngine) {
    {
        engine::Engine engine;
        Service& a = Service::Instance();
        a.value = 7;
        EXPECT_EQ(&Service::Instance(), &a);
        auto replacement = std::make_unique<Service>();
        // Taken before the move, which leaves the unique_ptr null.
        Service* raw = replacement.get();
        Service::SetInstance(std::move(replacement));
        EXPECT_EQ(&Service::Instance(), raw);
        EXPECT_EQ(Service::Instance().value, 0);
    }
    engine::Engine next;
    // Asked before Instance(), which would create one.
    EXPECT_FALSE(Service::HasInstance());
    EXPECT_EQ(Service::Instance().value, 0);
}

}  // namespace
