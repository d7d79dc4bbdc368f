// Trigger contacts: begin and end reach both nodes with the other collider, only for pairs with
// a trigger, once per fixed step in game time; a collider that stops running ends its contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Places colliders on nodes, lets fixed steps run and compares what a recording component on the
// same node heard with the list expected. A report is kept as begin or end, the other node's name
// and the other collider's trigger flag, all copied at the moment of the call, so it can still be
// compared after that node is gone. The contact tests act, wait for steps and then check, because
// reports come from the fixed step. The last test asks the world directly which colliders lie
// under a point and needs no step.
struct Contact {
    bool enter;
    std::string other;
    bool otherIsTrigger;
    bool operator==(const Contact&) const = default;
};

// Sits beside the collider on the same node and adds one entry per call in order of arrival, so a
// repeated begin makes the list longer and fails the comparisons.
struct Recorder : Component {
    std::vector<Contact> seen;
    void OnTriggerEnter2D(Collider2D& other) override {
        seen.push_back({true, other.GetNode().Name(), other.IsTrigger()});
    }
    void OnTriggerExit2D(Collider2D& other) override {
        seen.push_back({false, other.GetNode().Name(), other.IsTrigger()});
    }
};

class TriggerTest : public testsupport::EngineTest {
protected:
    // Frames at 60 per second do not all hold a fixed step of 0.02 s; run until `n` have passed.
    void Steps(int n) {
        // A frame lasts about 0.0167 s, less than a step, so the target is a count of steps. The
        // frame limit ends the wait when the clock stands still: for one step it allows 20 frames.
        const int64_t target = E().time().FixedStepCount() + n;
        ASSERT_TRUE(FramesUntil([&] { return E().time().FixedStepCount() >= target; }, 10 * n + 10));
    }
    // Plain pointers, not to be followed once the node has been destroyed.
    struct Body {
        Node* node;
        Collider2D* collider;
        Recorder* recorder;
    };
    Body MakeBox(const char* name, Vec3 at, bool trigger) {
        Node* n = Node::Create(name);
        // The position is set before the collider is added, so the collider starts where the test
        // wants it and not at the node's initial place.
        n->SetLocalPosition(at);
        auto& box = n->AddComponent<BoxCollider2D>();
        box.SetIsTrigger(trigger);
        return {n, &box, &n->AddComponent<Recorder>()};
    }
    Body MakeCircle(const char* name, Vec3 at, bool trigger) {
        Node* n = Node::Create(name);
        n->SetLocalPosition(at);
        auto& circle = n->AddComponent<CircleCollider2D>();
        circle.SetIsTrigger(trigger);
        return {n, &circle, &n->AddComponent<Recorder>()};
    }
};

TEST_F(TriggerTest, BeginAndEndReachBothSidesWithTheOthersFlag) {
    Body hand = MakeBox("hand", {5, 0, 0}, true);
    Body cat = MakeCircle("cat", {0, 0, 0}, false);
    // The hand's near edge is at 4.5 and the cat's at 0.5, so no number of steps may bring a
    // report.
    Steps(3);
    EXPECT_TRUE(hand.recorder->seen.empty());

    hand.node->SetLocalPosition({0.6f, 0, 0});  // box edge at 0.1, circle edge at 0.5
    Steps(1);
    EXPECT_EQ(hand.recorder->seen, (std::vector<Contact>{{true, "cat", false}}));
    EXPECT_EQ(cat.recorder->seen, (std::vector<Contact>{{true, "hand", true}}));

    Steps(5);  // staying in contact reports nothing more
    EXPECT_EQ(cat.recorder->seen.size(), 1u);

    hand.node->SetLocalPosition({3, 0, 0});
    Steps(1);
    EXPECT_EQ(hand.recorder->seen.back(), (Contact{false, "cat", false}));
    EXPECT_EQ(cat.recorder->seen.back(), (Contact{false, "hand", true}));
    EXPECT_EQ(cat.recorder->seen.size(), 2u);
}

TEST_F(TriggerTest, WhichPairsReport) {
    struct Case {
        bool aTrigger, bTrigger, reports;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, true},
                         Case{false, false, false}}) {
        // Box a covers x from -0.5 to 0.5 and b from 0 to 1. They overlap in every case, so the
        // flags alone decide whether a report comes.
        Body a = MakeBox("a", {0, 0, 0}, c.aTrigger);
        Body b = MakeBox("b", {0.5f, 0, 0}, c.bTrigger);
        Steps(2);
        EXPECT_EQ(!a.recorder->seen.empty(), c.reports) << c.aTrigger << c.bTrigger;
        EXPECT_EQ(!b.recorder->seen.empty(), c.reports) << c.aTrigger << c.bTrigger;
        Destroy(a.node);
        Destroy(b.node);
        // The old pair has to be gone before the next one is placed on the same spot, or its boxes
        // could touch the new ones.
        Steps(1);
    }
}

TEST_F(TriggerTest, FollowsTheWorldTransformOfAMovedParent) {
    Node* arm = Node::Create("arm");
    Body hand = MakeBox("hand", {2, 0, 0}, true);
    hand.node->SetParent(arm, false);
    Body cat = MakeBox("cat", {0, 3, 0}, false);
    Steps(2);
    EXPECT_TRUE(cat.recorder->seen.empty());
    arm->SetLocalRotation(90);  // (2, 0) swings to (0, 2): the boxes now overlap
    Steps(1);
    // The hand now covers y from 1.5 to 2.5 and the cat from 2.5 to 3.5, so meeting at the edge is
    // enough for a begin.
    EXPECT_EQ(cat.recorder->seen, (std::vector<Contact>{{true, "hand", true}}));
}

TEST_F(TriggerTest, NothingHappensAtTimeScaleZero) {
    Body hand = MakeBox("hand", {5, 0, 0}, true);
    Body cat = MakeBox("cat", {0, 0, 0}, false);
    Steps(1);
    E().time().SetTimeScale(0);
    hand.node->SetLocalPosition({0, 0, 0});
    // Frames and not Steps: with game time standing still the step count would not reach its
    // target.
    Frames(10);
    EXPECT_TRUE(cat.recorder->seen.empty());
    E().time().SetTimeScale(1);
    Steps(2);
    EXPECT_EQ(cat.recorder->seen, (std::vector<Contact>{{true, "hand", true}}));
}

TEST_F(TriggerTest, StoppingEndsContactsOnBothSides) {
    enum class Stop { DisableCollider, DeactivateNode, ShrinkToZero, ClearTriggerFlag };
    for (Stop stop : {Stop::DisableCollider, Stop::DeactivateNode, Stop::ShrinkToZero, Stop::ClearTriggerFlag}) {
        Body hand = MakeBox("hand", {0, 0, 0}, true);
        Body cat = MakeBox("cat", {0.5f, 0, 0}, false);
        Steps(1);
        ASSERT_EQ(cat.recorder->seen.size(), 1u);
        switch (stop) {
            case Stop::DisableCollider: hand.collider->SetEnabled(false); break;
            case Stop::DeactivateNode: hand.node->SetActive(false); break;
            case Stop::ShrinkToZero: hand.node->SetLocalScale({0, 0, 0}); break;
            case Stop::ClearTriggerFlag: hand.collider->SetIsTrigger(false); break;
        }
        Steps(1);
        // The recorder reads the flag during the call. A hand that has just stopped being a
        // trigger is therefore reported with false, though its begin carried true.
        EXPECT_EQ(cat.recorder->seen.back(), (Contact{false, "hand", stop == Stop::ClearTriggerFlag ? false : true}))
            << static_cast<int>(stop);
        EXPECT_EQ(cat.recorder->seen.size(), 2u) << static_cast<int>(stop);
        // Running again (or a trigger again) begins a new contact.
        switch (stop) {
            case Stop::DisableCollider: hand.collider->SetEnabled(true); break;
            case Stop::DeactivateNode: hand.node->SetActive(true); break;
            case Stop::ShrinkToZero: hand.node->SetLocalScale({1, 1, 1}); break;
            case Stop::ClearTriggerFlag: hand.collider->SetIsTrigger(true); break;
        }
        Steps(1);
        EXPECT_EQ(cat.recorder->seen.back(), (Contact{true, "hand", true})) << static_cast<int>(stop);
        Destroy(hand.node);
        Destroy(cat.node);
        Steps(1);
    }
}

TEST_F(TriggerTest, AHandlerMayDestroyTheOtherNode) {
    struct Eater : Component {
        void OnTriggerEnter2D(Collider2D& other) override { Destroy(other.NodePtr()); }
    };
    Body hand = MakeBox("hand", {0, 0, 0}, true);
    Body cat = MakeBox("cat", {0.5f, 0, 0}, false);
    cat.node->AddComponent<Eater>();
    // The plain pointer cannot tell whether its node still exists; the Ref turns false once the
    // node is destroyed.
    const Ref<Node> handRef(hand.node);
    Steps(2);
    // The hand's destruction ended the contact, so the cat heard the exit as well.
    EXPECT_FALSE(handRef);
    // The exit still carries the hand's name and flag, so both must be readable while a node is on
    // its way out.
    EXPECT_EQ(cat.recorder->seen, (std::vector<Contact>{{true, "hand", true}, {false, "hand", true}}));
    EXPECT_EQ(Physics2D::Find()->BodyCount(), 1u);
    Steps(2);
    EXPECT_EQ(cat.recorder->seen.size(), 2u);
}

TEST_F(TriggerTest, OverlapPointFindsRunningCollidersInStartOrder) {
    Body a = MakeBox("a", {0, 0, 0}, false);
    Body b = MakeCircle("b", {0.4f, 0, 0}, true);
    Physics2D& world = *Physics2D::Find();
    // Box a covers x from -0.5 to 0.5 and circle b from -0.1 to 0.9. At 0.3 both match and a,
    // started first, wins; at 0.8 there is just b.
    EXPECT_EQ(world.OverlapPoint({0.3f, 0}), a.collider);
    EXPECT_EQ(world.OverlapPoint({0.8f, 0}), b.collider);
    EXPECT_EQ(world.OverlapPoint({3, 3}), nullptr);
    std::vector<Collider2D*> all;
    world.OverlapPointAll({0.3f, 0}, all);
    EXPECT_EQ(all, (std::vector<Collider2D*>{a.collider, b.collider}));
    // Deactivating takes effect on queries at once, without a step in between.
    a.node->SetActive(false);
    EXPECT_EQ(world.OverlapPoint({0.3f, 0}), b.collider);
}

}  // namespace
