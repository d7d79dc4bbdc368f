// The cat's resolution: what a press costs by the hand's state, what a landed strike costs by
// the hand's state, a success, and the poses a lost cat takes. The hand's state is the real
// animator's current state on layer 1; contacts come from a trigger collider as the hand's do.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "play_Fixture.h"

using namespace sudsy;

namespace {

// Adds an initialized stage and two colliders to the shared scene. Contacts are made by calling
// the cat's trigger handlers directly, so the outcome depends on the hand's state and the cat's
// press, not on physics positions.
class CatTest : public playtest::PlayTest {
public:
    CatTest() {
        stage->Initialize(valueTable);
        engine::Node* hand = engine::Node::Create("HitBox");
        handBox = &hand->AddComponent<engine::BoxCollider2D>();
        handBox->SetIsTrigger(true);
        hand->SetLocalPosition({50, 50, 0});  // far from everything: contacts are given by hand
        engine::Node* other = engine::Node::Create("Wall");
        wall = &other->AddComponent<engine::BoxCollider2D>();
        other->SetLocalPosition({-50, 50, 0});
    }
    // Enter and exit come back to back, so the contact is over on return and a later strike begins
    // a new one. The cost or score is already settled by then.
    void Strike() {
        cat->OnTriggerEnter2D(*handBox);
        cat->OnTriggerExit2D(*handBox);
    }
    engine::BoxCollider2D* handBox = nullptr;
    engine::BoxCollider2D* wall = nullptr;
};

using A = AnimeClipName;

TEST_F(CatTest, APressCostsBloodOnlyWhileTheHandIsIdleOrWindingUp) {
    struct Case {
        A hand;
        bool costs;
    };
    // Idle and show states cost, strike states don't: a press during a strike is the well-timed
    // one.
    const std::vector<Case> cases = {
        {A::HitIdle, true},   {A::HitSuperIdle, true}, {A::HitSuperIdleWithEye, true}, {A::HitSuperShow, true},
        {A::HitSuperShowWithEye, true}, {A::Hit, false}, {A::Hit_15, false}, {A::Hit_2, false},
        {A::HitSuper, false}, {A::HitSuperWithEye, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.hand));
        stage->Scoring().ResetBlood();
        Show(c.hand, 1);
        cat->Struggle();
        EXPECT_TRUE(cat->IsTap());
        EXPECT_EQ(cat->IsMissing(), c.costs);
        // Hit_Self is 3 in the default table, so a mistimed press leaves 97 of 100.
        EXPECT_EQ(stage->Scoring().Blood(), c.costs ? 100 - 3 : 100);
        EXPECT_EQ(root->Count("TubTap"), 1);
        EXPECT_TRUE(root->Has("TubWeight(1,1)"));
        RunFor(0.6);  // CATDELAYTIME (0.5) later the cat is calm again
        EXPECT_FALSE(cat->IsTap());
        EXPECT_TRUE(root->Has("TubWeight(1,0)"));
        // Without this, the next hand state would find the earlier TubTap and the count of 1 would
        // fail.
        root->calls.clear();
    }
}

TEST_F(CatTest, AStrikeOnACalmCatCostsTheBloodOfItsKind) {
    struct Case {
        A hand;
        int loss;
    };
    // Losses follow the default table: 8 is Hit_Normal, 12 is Hit_Super for both faster strikes,
    // 20 is Hit_SuperX2 and 28 is Hit_SuperX3. An idle hand matches no kind and costs 0.
    const std::vector<Case> cases = {{A::Hit, 8},      {A::Hit_15, 12},          {A::Hit_2, 12},
                                     {A::HitSuper, 20}, {A::HitSuperWithEye, 28}, {A::HitIdle, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.hand));
        stage->Scoring().ResetBlood();
        stage->Scoring().ResetScore();
        root->calls.clear();
        Show(c.hand, 1);
        Strike();
        EXPECT_EQ(stage->Scoring().Blood(), 100 - c.loss);
        EXPECT_EQ(stage->Scoring().Score(), 0) << "a landed strike never scores";
        EXPECT_EQ(root->Count("TubShow"), 1) << "the tub splashes even when the kind costs nothing";
    }
}

TEST_F(CatTest, AStrikeOnAStrugglingCatScoresAndCostsNothing) {
    // A super strike is among the cases because it also scores just AddScore, which is 1, when the
    // cat is struggling.
    for (A hand : {A::Hit, A::Hit_15, A::HitSuper}) {
        SCOPED_TRACE(EnumName(hand));
        stage->Scoring().ResetBlood();
        stage->Scoring().ResetScore();
        root->calls.clear();
        Show(hand, 1);
        cat->Struggle();
        RunFor(0.3);  // within CATDELAYTIME
        Strike();
        EXPECT_EQ(stage->Scoring().Score(), 1);
        EXPECT_EQ(stage->Scoring().Blood(), 100);
        EXPECT_FALSE(root->Has("TubShow"));
        // Together with the 0.3 seconds above this makes 0.8, past the 0.5 delay, so the next
        // strike kind starts with a calm cat.
        RunFor(0.5);
    }
}

TEST_F(CatTest, APressThatIsOverNoLongerProtectsTheCat) {
    Show(A::Hit, 1);
    cat->Struggle();
    // Only 0.05 seconds over the delay, which keeps the check close to the edge where the
    // protection ends.
    RunFor(0.55);  // past CATDELAYTIME
    Strike();
    EXPECT_EQ(stage->Scoring().Score(), 0);
    EXPECT_EQ(stage->Scoring().Blood(), 100 - 8);
}

TEST_F(CatTest, AContactWithAColliderThatIsNoTriggerIsNoStrike) {
    // The hand is in a striking state, so a contact taken as a strike would cost 8 and splash the
    // tub; unchanged blood shows it was turned away.
    Show(A::Hit, 1);
    cat->OnTriggerEnter2D(*wall);
    EXPECT_FALSE(cat->IsTrigger());
    EXPECT_EQ(stage->Scoring().Blood(), 100);
    EXPECT_FALSE(root->Has("TubShow"));
}

TEST_F(CatTest, ThePlayAreasBoxIsNoStrikeEvenAsATrigger) {
    // The box sits on the tap area's own node and is a trigger, so the trigger flag alone can't
    // tell it from the hand.
    auto& box = tap->GetNode().AddComponent<engine::BoxCollider2D>();
    box.SetIsTrigger(true);
    Show(A::Hit, 1);
    cat->OnTriggerEnter2D(box);
    EXPECT_FALSE(cat->IsTrigger());
    EXPECT_EQ(stage->Scoring().Blood(), 100);
    EXPECT_FALSE(root->Has("TubShow"));
    // A strike while the box still touches the cat counts, and the box leaving ends nothing.
    cat->OnTriggerEnter2D(*handBox);
    // The hand hasn't left yet, so the cat must still count as touched; an exit that cleared the
    // contact for any collider would fail here.
    cat->OnTriggerExit2D(box);
    EXPECT_TRUE(cat->IsTrigger());
    EXPECT_EQ(stage->Scoring().Blood(), 100 - 8);
}

TEST_F(CatTest, ALostCatTakesTheFailPoseWhenItCalmsDown) {
    // Takes the blood from 100 to 0. The calm pose is picked from the blood when SetFirstCat runs,
    // so it must be called again after the reset to return to Cat1_01.
    stage->Scoring().MinusBlood(100);
    cat->SetFirstCat();
    EXPECT_EQ(cat->FirstCat(), eCatName::Cat1_06);
    stage->Scoring().ResetBlood();
    cat->SetFirstCat();
    EXPECT_EQ(cat->FirstCat(), eCatName::Cat1_01);
    cat->SetFailCat();
    EXPECT_EQ(cat->LightSpriteName(), "None");
}

}  // namespace
