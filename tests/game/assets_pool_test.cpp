// The object pool: reuse by name in return order, returns that keep nodes active, nodes it did
// not hand out, and particles that go back by themselves when they stop.
#include <gtest/gtest.h>

#include "data_TestStores.h"
#include "engine/assets_fixture.h"
#include "engine/core/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "game/assets/Particle.h"
#include "game/assets/PoolSystem.h"

using namespace sudsy;

namespace {

// Takes nodes from the pool, gives them back and checks which node comes out next and in what
// state. The constructor registers the component types and writes small prefabs, and Get waits for
// the pool's task and returns the node. A returned node normally lies inactive under the pool's
// own node until a request for the same template name takes it. The log is checked where the pool
// refuses a node.
class PoolTest : public testsupport::ContentTest {
protected:
    PoolTest() {
        datatest::Install<datatest::MemoryStore>(E());
        auto& registry = E().Service<engine::ComponentRegistry>();
        // Prefabs name their components by type, so the engine's ParticleSystem and the game's
        // Particle are both registered before one is instantiated.
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        AddAsset("Animate/HitResult.prefab", R"({"name": "HitResult", "scale": [1, 1]})");
        // Two templates share the root name Shared but differ in their child, which shows later
        // which of them a node was made from.
        AddAsset("Animate/Cat/Shared.prefab", R"({"name": "Shared", "children": [{"name": "FromCat"}]})");
        AddAsset("Animate/Bubble/Shared.prefab", R"({"name": "Shared", "children": [{"name": "FromBubble"}]})");
        // A short effect that does not loop: 0.05 s of emission plus 0.1 s of particle life ends
        // it after about 0.15 s, or 9 frames.
        AddAsset("Particle/ParticleTap.prefab", R"({"name": "ParticleTap", "components": [
            {"type": "ParticleSystem", "fields": {"burstCount": 3, "lifetime": [0.1, 0.1], "duration": 0.05,
                                                 "loop": false, "playOnAwake": true}},
            {"type": "Particle"}]})");
        Store();
        parentA = engine::Node::Create("ParentA");
        parentB = engine::Node::Create("ParentB");
    }

    engine::Node* Get(eBundle group, const char* name, engine::Node* parent) {
        auto task = Pool().GetGameObject(group, name, ".prefab", parent);
        Await(task);
        return task.Result();
    }
    PoolSystem& Pool() { return PoolSystem::Instance(); }
    // Idle means inactive and under the pool's node. A node recovered with the keep-active flag
    // does not count as idle by this test.
    bool Idle(engine::Node* n) { return !n->ActiveSelf() && n->Parent() == &Pool().GetNode(); }

    engine::Node* parentA = nullptr;
    engine::Node* parentB = nullptr;
};

TEST_F(PoolTest, ARecoveredNodeIsHandedOutAgainUnderTheNewParent) {
    engine::Node* first = Get(eBundle::Animator, "HitResult", parentA);
    EXPECT_EQ(first->Parent(), parentA);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(Pool().OutCount(), 1u);

    Pool().Recover(first);
    EXPECT_TRUE(Idle(first));
    EXPECT_EQ(Pool().IdleCount("HitResult"), 1u);

    engine::Node* again = Get(eBundle::Animator, "HitResult", parentB);
    // The same pointer comes back, so the node was reused and not copied.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->Parent(), parentB);
    EXPECT_EQ(Pool().IdleCount("HitResult"), 0u);
    // The asset store was asked once for two requests: the second was served from the pool.
    EXPECT_EQ(E().Service<engine::AssetStore>().GetStats().requests, 1u);
}

TEST_F(PoolTest, NodesComeBackOutInTheOrderTheyWereReturned) {
    engine::Node* a = Get(eBundle::Animator, "HitResult", parentA);
    engine::Node* b = Get(eBundle::Animator, "HitResult", parentA);
    engine::Node* c = Get(eBundle::Animator, "HitResult", parentA);
    // None was returned in between, so each request had to make its own node.
    ASSERT_TRUE(a != b && b != c && a != c);
    for (engine::Node* n : {a, b, c}) Pool().Recover(n);
    // First in, first out: returned as a, b, c, they leave as a, b, c. A stack would hand out c
    // first.
    EXPECT_EQ(Get(eBundle::Animator, "HitResult", parentB), a);
    EXPECT_EQ(Get(eBundle::Animator, "HitResult", parentB), b);
    EXPECT_EQ(Get(eBundle::Animator, "HitResult", parentB), c);
    EXPECT_NE(Get(eBundle::Animator, "HitResult", parentB), c);  // none idle: a fourth
}

TEST_F(PoolTest, RecoverTwiceKeepsOneCopyAndStrangersAreNotPooled) {
    engine::Node* n = Get(eBundle::Animator, "HitResult", parentA);
    Pool().Recover(n);
    // The second return is refused with an error, so the node cannot be queued twice and handed to
    // two callers.
    Pool().Recover(n);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "HitResult does not belong pool object"));
    EXPECT_EQ(Pool().IdleCount("HitResult"), 1u);

    engine::Node* stranger = engine::Node::Create("Stranger", parentA);
    // A node the pool did not create stays under its own parent and gets no pool, but the
    // keep-active flag still shrinks it to zero.
    Pool().Recover(stranger, true);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "Stranger does not belong pool object"));
    EXPECT_EQ(stranger->Parent(), parentA);
    EXPECT_EQ(stranger->LocalScale().x, 0);
    EXPECT_FALSE(Pool().HasPool("Stranger"));

    // Null is reported in the log and otherwise ignored. The expected text is spelled as the pool
    // logs it.
    Pool().Recover(nullptr);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "revover is not exist!!!"));
}

TEST_F(PoolTest, ARecoverThatKeepsTheNodeActiveShrinksIt) {
    engine::Node* n = Get(eBundle::Animator, "HitResult", parentA);
    // With true the node moves to the pool's node but stays active; a scale of zero is what keeps
    // it from being seen.
    Pool().Recover(n, true);
    EXPECT_TRUE(n->ActiveSelf());
    EXPECT_EQ(n->Parent(), &Pool().GetNode());
    EXPECT_EQ(n->LocalScale().x, 0);
    EXPECT_EQ(n->LocalScale().y, 0);
    engine::Node* again = Get(eBundle::Animator, "HitResult", parentB);
    EXPECT_EQ(again, n);
    EXPECT_EQ(again->LocalScale().x, 0);  // the caller sets the scale it wants
}

TEST_F(PoolTest, AParticleThatStopsGoesBackToItsPool) {
    // The typed Get returns the component on the node instead of the node itself.
    auto task = Pool().Get<Particle>(eBundle::Particle, "ParticleTap", ".prefab", parentA);
    Await(task);
    Particle* particle = task.Result();
    ASSERT_NE(particle, nullptr);
    engine::Node* node = &particle->GetNode();
    EXPECT_EQ(particle->thisObject, node);
    // The component passes the position on to its node.
    particle->SetLocalPosition({1, 2, 0});
    EXPECT_EQ(node->LocalPosition().y, 2);
    // The test never calls Recover: the particle returns itself when its system stops, well within
    // 60 frames.
    ASSERT_TRUE(FramesUntil([&] { return Idle(node); }, 60)) << "the effect never went back";
    EXPECT_EQ(Pool().IdleCount("ParticleTap"), 1u);
}

// Pools are keyed by the template name alone. The bubble request therefore receives the node built
// from the cat prefab, without the FromBubble child, so template names need to be unique across
// groups that must not mix.
TEST_F(PoolTest, TwoGroupsWithATemplateOfTheSameNameShareOnePool) {
    engine::Node* fromCat = Get(eBundle::Cat, "Shared", parentA);
    EXPECT_NE(fromCat->Find("FromCat"), nullptr);
    Pool().Recover(fromCat);
    engine::Node* viaBubble = Get(eBundle::Bubble, "Shared", parentB);
    EXPECT_EQ(viaBubble, fromCat);
    EXPECT_EQ(viaBubble->Find("FromBubble"), nullptr);
}

TEST_F(PoolTest, AnIdleNodeDestroyedMeanwhileIsNotHandedOut) {
    engine::Node* n = Get(eBundle::Animator, "HitResult", parentA);
    Pool().Recover(n);
    engine::Destroy(n);
    // Destruction takes effect by the end of the frame, so one frame passes before the next
    // request.
    Frames(1);
    engine::Node* fresh = Get(eBundle::Animator, "HitResult", parentB);
    EXPECT_NE(fresh, nullptr);
    // The pool must skip the dead entry and supply a live node, active and under the requested
    // parent.
    EXPECT_TRUE(fresh->ActiveSelf());
    EXPECT_EQ(fresh->Parent(), parentB);
}

}  // namespace
