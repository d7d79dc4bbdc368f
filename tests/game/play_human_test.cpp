// The human's attack cycle through its real schedule: which state each attack count gives for
// the edge cases of the tuning, the branch drawn from the weights, the super strike's timing,
// no new cycle once the cat has no blood, and the ending.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "play_Fixture.h"

using namespace sudsy;

namespace {

using Step = std::pair<int, eHuman>;  // (attack count, state) as each change shows

// Plays the human's attack cycle frame by frame and checks what can be seen from outside: attack
// count, state, animator parameters, star nodes and log lines. Tune gives the human its tables,
// StartPlay takes the stage from set-up through the tutorial into play, and Record samples the
// human as frames pass and keeps each new pair of count and state. The schedule tests tune first
// and start afterwards, except the one about tables that come late. The tests of stars, ending and
// left arm skip the schedule and call the human directly.
class HumanCycleTest : public playtest::PlayTest {
public:
    // Replaces both of the human's tables with new ones. The stage does not get these values:
    // StartPlay hands it the fixture's own valueTable.
    void Tune(const std::map<std::string, std::string>& values, const std::string& probabilities) {
        human->SetTables(std::make_shared<ValueTable>(playtest::ValueJson(values)),
                         std::make_shared<ProbabilityTable>(probabilities));
    }
    void StartPlay() {
        stage->Initialize(valueTable);
        stage->StartTutorial();
        stage->StartPlaying();
    }
    // Every change of (count, state) until `n` have been seen.
    std::vector<Step> Record(size_t n, int frameLimit = 60 * 60) {
        // Holds fewer than `n` steps if the frame limit (3600 by default) runs out first, so a
        // cycle that stalls shows up as a shorter list in the comparison.
        std::vector<Step> seen;
        // A count of -1 matches no real step, so the first state seen is recorded even if its
        // count is 0.
        Step last{-1, eHuman::None};
        FramesUntil([&] {
            // The human is looked at only when FramesUntil tests its condition. Two changes
            // between two looks therefore show as one step, and a state that is passed through at
            // once leaves no trace.
            const Step now{human->PlayTimesCount(), human->AnimeStateNow()};
            // None is skipped without touching `last`, so a short None between two equal steps
            // does not record the same step twice. The comma puts both actions under the one if.
            if (now != last && now.second != eHuman::None) seen.push_back(now), last = now;
            return seen.size() >= n;
        }, frameLimit);
        return seen;
    }
};

// Steps are compared as text so that a failure prints something readable, such as "1:Normal
// 2:SuperShow ".
std::string Text(const std::vector<Step>& steps) {
    std::string s;
    for (auto [count, state] : steps) s += std::to_string(count) + ":" + std::string(EnumName(state)) + " ";
    return s;
}

TEST_F(HumanCycleTest, EachAttackCountGivesTheStateOfItsPhase) {
    const std::string blue = R"({"SuperShow": {"Probability": 1}})";
    const std::string red = R"({"SuperShowPro": {"Probability": 1}})";
    // A well-formed table whose only name matches no state. Its case below expects the red branch,
    // the same as a table with only SuperShowPro.
    const std::string notAState = R"({"Banana": {"Probability": 5}})";
    using H = eHuman;
    struct Case {
        const char* name;
        std::map<std::string, std::string> values;
        std::string probabilities;
        std::vector<Step> cycle;  // one whole cycle and the first attack of the next
    };
    // With HitTimes H and a second count M, the super show falls on attack H and the super strike
    // is first seen at H + M + 1. For 4 and 3 that is attack 4 and then 8; count 7 does not appear
    // as a step of its own. Blue takes M from Hit2Times and red takes it from Hit3Times. The
    // release shows count 0, and the next cycle starts again at 1.
    const std::vector<Case> cases = {
        {"fixed counts 4 / 3, blue", {}, blue,
         {{1, H::Normal}, {2, H::Normal}, {3, H::Normal}, {4, H::SuperShow}, {5, H::Mad}, {6, H::Mad}, {8, H::SuperHit},
          {0, H::Release}, {1, H::Normal}, {2, H::Normal}, {3, H::Normal}, {4, H::SuperShow}}},
        {"HitTimes 1: the first attack is the super show", {{"HitTimesMin", "1"}, {"HitTimesMax", "1"}, {"Hit2TimesMin", "2"}, {"Hit2TimesMax", "2"}},
         blue, {{1, H::SuperShow}, {2, H::Mad}, {4, H::SuperHit}, {0, H::Release}, {1, H::SuperShow}}},
        {"Hit2Times 0: Mad then at once the release, no super strike",
         {{"HitTimesMin", "2"}, {"HitTimesMax", "2"}, {"Hit2TimesMin", "0"}, {"Hit2TimesMax", "0"}}, blue,
         {{1, H::Normal}, {2, H::SuperShow}, {0, H::Release}, {1, H::Normal}}},
        {"only SuperShowPro: red", {{"HitTimesMin", "2"}, {"HitTimesMax", "2"}, {"Hit3TimesMin", "2"}, {"Hit3TimesMax", "2"}}, red,
         {{1, H::Normal}, {2, H::SuperShow}, {3, H::SuperMad}, {5, H::SuperHitWithEye}, {0, H::Release}, {1, H::Normal}}},
        {"names that are no state: red", {{"HitTimesMin", "2"}, {"HitTimesMax", "2"}, {"Hit3TimesMin", "1"}, {"Hit3TimesMax", "1"}},
         notAState, {{1, H::Normal}, {2, H::SuperShow}, {4, H::SuperHitWithEye}, {0, H::Release}, {1, H::Normal}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = std::make_unique<playtest::RecordingRoot>();
        // The plain pointer is taken before the move below gives the object to the stage. The
        // fixture's `root` then points at the new stage's root before the old stage is destroyed.
        root = r.get();
        root->tap = tap;
        stage = std::make_unique<StageManager>(std::move(r));
        stage->SetCat(cat);
        stage->SetHuman(human);
        // The human is shared by all cases while the stage is new for each. Its pending schedule,
        // attack count and state are cleared here, or steps left from the last case would be
        // recorded at the start of this one.
        human->CancleRepeatAnimate();
        human->PlayTimesListClear();
        human->SetState(eHuman::None);
        Tune(c.values, c.probabilities);
        StartPlay();
        // Stops at the length of the expected cycle, so attacks after it do not matter.
        const std::vector<Step> seen = Record(c.cycle.size());
        EXPECT_EQ(Text(seen), Text(c.cycle));
        // The change flag marks the red branch: it is expected for SuperShowPro and for the
        // unknown name, and not for blue.
        EXPECT_EQ(human->IsChangeHit(), c.probabilities != blue);
    }
}

TEST_F(HumanCycleTest, APlayThatStartsBeforeTheTablesAreInAttacksOnceTheyAre) {
    engine::Node* n = engine::Node::Create("LateHuman");
    n->AddComponent<engine::Animator>().SetController(engine::ParseAnimatorController(playtest::kHumanController, "h.controller", {}));
    Human* late = &n->AddComponent<Human>();
    // The late human takes the place of the fixture's before play starts, so the stage starts the
    // one that has no tables.
    stage->SetHuman(late);
    StartPlay();  // before any table: no asset store here, so nothing arrives by itself
    RunFor(3.0);
    EXPECT_EQ(late->PlayTimesCount(), 0);
    late->SetTables(valueTable, std::make_shared<ProbabilityTable>(R"({"SuperShow": {"Probability": 1}})"));
    // The tables alone must get the attacks going, since the stage is not started a second time.
    // The count of 1 checked below shows that the cycle begins with its first attack.
    ASSERT_TRUE(FramesUntil([&] { return late->AnimeStateNow() == eHuman::Normal; }, 60 * 3));
    EXPECT_EQ(late->PlayTimesCount(), 1);
}

TEST_F(HumanCycleTest, NoNewCycleStartsWhenTheCatHasNoBloodAfterTheRelease) {
    // The shortest cycle: the first attack is already the super show, and with a second count of 0
    // the release follows without a super strike.
    Tune({{"HitTimesMin", "1"}, {"HitTimesMax", "1"}, {"Hit2TimesMin", "0"}, {"Hit2TimesMax", "0"}}, R"({"SuperShow": {"Probability": 1}})");
    StartPlay();
    ASSERT_TRUE(FramesUntil([&] { return human->AnimeStateNow() == eHuman::Release; }, 60 * 10));
    stage->Scoring().SetBloodValue(0);  // told to no one: the play state stays, only the human looks
    // With blood left the release would lead to attack 1 of a new cycle, as the table of cases
    // above shows. Here state and count must still be those of the release, with no PlayAnime call
    // pending.
    RunFor(6.0);
    EXPECT_EQ(human->AnimeStateNow(), eHuman::Release);
    EXPECT_EQ(human->PlayTimesCount(), 0);
    EXPECT_FALSE(human->IsInvoking("PlayAnime"));
}

TEST_F(HumanCycleTest, TheSuperStrikeFallsAfterItsDrawAndTheReleaseFollows) {
    // HitTimes 1, Hit2Times 1: the second attack is the super hit; its draw is 0.8 s.
    Tune({{"HitTimesMin", "1"}, {"HitTimesMax", "1"}, {"Hit2TimesMin", "1"}, {"Hit2TimesMax", "1"}}, R"({"SuperShow": {"Probability": 1}})");
    StartPlay();
    ASSERT_TRUE(FramesUntil([&] { return human->AnimeStateNow() == eHuman::SuperHit; }, 60 * 10));
    const double start = Now();
    // The state changes first and the animator parameter follows only after the draw, so it must
    // still be false here.
    ASSERT_FALSE(animator->GetBool("IsSuperHit"));
    // Leaving the schedule does not stop the strike that its own timer sets off.
    human->CancleRepeatAnimate();
    ASSERT_TRUE(FramesUntil([&] { return animator->GetBool("IsSuperHit"); }, 120));
    EXPECT_NEAR(Now() - start, 0.8, 0.02);
    // The parameter is set by a timer during a frame; one more frame lets the controller act on
    // it.
    Frames(1);
    EXPECT_TRUE(human->IsName(1, AnimeClipName::HitSuper)) << "the controller strikes once the parameter is set";
    ASSERT_TRUE(FramesUntil([&] { return human->AnimeStateNow() == eHuman::Release; }, 120));
    // Counted from the same start: 0.8 s of draw and then 0.4 s until the release. The tolerance
    // is twice that of the single timer above.
    EXPECT_NEAR(Now() - start, 1.2, 0.04);  // two timers in a row: up to a frame late each
    EXPECT_TRUE(human->Released());
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "DelayStartTime: 1.5"));
}

TEST_F(HumanCycleTest, TheSuperShowShowsItsStarAndTheEndingHidesBoth) {
    engine::Node* blue = engine::Node::Create("Blue", &human->GetNode());
    engine::Node* redStar = engine::Node::Create("Red", &human->GetNode());
    // Both stars start hidden, so a star found active below was switched on by the human.
    blue->SetActive(false), redStar->SetActive(false);
    human->blueStar = blue, human->redStar = redStar;
    for (const char* table : {R"({"SuperShow": {"Probability": 1}})", R"({"SuperShowPro": {"Probability": 1}})"}) {
        SCOPED_TRACE(table);
        // The longer name is searched for because "SuperShow" is also the beginning of
        // "SuperShowPro" and would be found in both tables.
        const bool isRed = std::string(table).find("SuperShowPro") != std::string::npos;
        Tune({}, table);
        // The state is set directly, without stage or schedule, so the parameters can be read
        // right after the call.
        human->SetState(eHuman::SuperShow);
        EXPECT_EQ(animator->GetBool("IsSuperShow"), !isRed);
        EXPECT_EQ(animator->GetBool("IsSuperShowPro"), isRed);
        EXPECT_EQ(blue->ActiveSelf(), !isRed);
        EXPECT_EQ(redStar->ActiveSelf(), isRed);
        human->SetState(eHuman::Mad);  // ending the super show clears both parameters
        EXPECT_FALSE(animator->GetBool("IsSuperShow"));
        EXPECT_FALSE(animator->GetBool("IsSuperShowPro"));
        EXPECT_EQ(blue->ActiveSelf() || redStar->ActiveSelf(), true) << "the star stays until the ending";
        human->SetState(eHuman::AnimeFail);
        EXPECT_FALSE(blue->ActiveSelf());
        EXPECT_FALSE(redStar->ActiveSelf());
        EXPECT_TRUE(animator->GetBool("IsEnd"));
        // This also brings the human back to a neutral state for the second table, which runs on
        // the same human and the same stars.
        human->SetState(eHuman::Normal);  // a normal strike clears all five
        for (const char* p : {"IsEnd", "IsRelease", "IsSuperShow", "IsSuperShowPro", "IsSuperHit"}) EXPECT_FALSE(animator->GetBool(p)) << p;
    }
}

// The log line depends on the body clip and on the release flag together: Style3Idle gives 3
// before the release and 2.5 after it, while Style1Idle gives no line.
TEST_F(HumanCycleTest, TheEndingTimesItsShowerByTheBodyPose) {
    struct Case {
        AnimeClipName body;
        bool released;
        const char* line;  // "" for none
    };
    for (const Case c : {Case{AnimeClipName::Style1Idle, false, ""}, Case{AnimeClipName::Style2Idle, false, "HITPLAYSOUND_1"},
                         Case{AnimeClipName::Style3Idle, false, "HITPLAYSOUND_3"},
                         Case{AnimeClipName::StyleRelease, true, "HITPLAYSOUND_2"},
                         Case{AnimeClipName::Style3Idle, true, "HITPLAYSOUND_2.5"}}) {
        SCOPED_TRACE(EnumName(c.body));
        Show(c.body, 0);
        human->IsRelease(c.released);
        // Drops what earlier cases and the set-up of this one have logged, so only lines from
        // PlayEndAnime are counted.
        Log().lines.clear();
        human->PlayEndAnime();
        std::vector<std::string> lines;
        for (const auto& l : Log().lines)
            if (l.level == engine::LogLevel::Info && l.text.rfind("HITPLAYSOUND", 0) == 0) lines.push_back(l.text);
        // Compares the whole list, so a second HITPLAYSOUND line fails as well as a wrong or
        // missing one.
        EXPECT_EQ(lines, std::string(c.line).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    }
}

}  // namespace

namespace {

TEST_F(HumanCycleTest, TheLeftArmGoesBackToItsRestPose) {
    engine::Node* root = &human->GetNode();
    // Makes a child of the human's node, so the local positions checked below are relative to the
    // human.
    auto part = [&](const char* name) { return engine::Node::Create(name, root); };
    human->leftHand = part("Hand"), human->leftSleeve = part("Sleeve"), human->leftArm = part("Arm");
    human->leftForearm = part("Forearm");
    human->hand_Left_Sleeve = part("BigHand"), human->hand_Left = part("HandLeft"), human->hand_LeftGroup = part("Group");
    std::vector<engine::SpriteRenderer*> effects;
    for (const char* n : {"Bubble1", "Bubble2", "Line"}) effects.push_back(&part(n)->AddComponent<engine::SpriteRenderer>());
    human->bubbleEffect_1 = effects[0], human->bubbleEffect_2 = effects[1], human->EffectLine = effects[2];
    // Somewhere in the middle of a super strike.
    for (engine::Node* n : {human->leftHand.Get(), human->leftSleeve.Get(), human->leftArm.Get(), human->leftForearm.Get()})
        n->SetLocalPosition({9, 9, 0}), n->SetLocalRotation(40);
    human->leftSleeve->SetLocalScale({2, 2, 1});
    // The active flags are set to the opposite of what is expected afterwards, so each check needs
    // a real change.
    human->hand_Left_Sleeve->SetActive(true);
    human->hand_Left->SetActive(false), human->hand_LeftGroup->SetActive(false);

    // No frame runs between this call and the checks: the pose has to be back at once, not by an
    // animation.
    human->SetLeftHandBack();
    EXPECT_EQ(human->leftHand->LocalPosition(), (engine::Vec3{2.5f, 1.56f, 0}));
    EXPECT_EQ(human->leftSleeve->LocalPosition(), (engine::Vec3{1.9f, 3.5f, 0}));
    EXPECT_EQ(human->leftArm->LocalPosition(), (engine::Vec3{2.94f, 0.71f, 0}));
    EXPECT_EQ(human->leftForearm->LocalPosition(), (engine::Vec3{2.94f, 0.37f, 0}));
    EXPECT_EQ(human->leftSleeve->LocalScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(human->leftSleeve->LocalRotation(), 0);
    EXPECT_EQ(human->leftForearm->LocalRotation(), 0);
    // The effects are hidden by an alpha of 0; their nodes are not checked for being active.
    for (auto* e : effects) EXPECT_EQ(e->GetColor().a, 0);
    EXPECT_FALSE(human->hand_Left_Sleeve->ActiveSelf());
    EXPECT_TRUE(human->hand_Left->ActiveSelf());
    EXPECT_TRUE(human->hand_LeftGroup->ActiveSelf());
}

}  // namespace
