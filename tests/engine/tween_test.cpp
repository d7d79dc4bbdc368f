// Tweens: game time, eases, duration 0, ids, completion, dying with their node.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "engine/anim/Tween.h"
#include "engine/core/Node.h"
#include "engine/math/AnimationCurve.h"
#include "support/EngineFixture.h"

using namespace engine;
using animtest::Paint;

namespace {

// The frame counts below take 60 frames as one second of game time, so Frames(30) is half of a
// one-second tween.
class TweenTest : public testsupport::EngineTest {};

// The tween needs 60 frames of running time: 30 before the stop, 29 after it and one more to land.
// The 30 frames at time scale 0 count for nothing, so a tween driven by real time would fail the
// second check on x.
TEST_F(TweenTest, MovesInGameTimeAndCompletesOnce) {
    Node* n = Node::Create("n");
    n->SetLocalPosition({0, 3, 0});
    int completed = 0;
    Tweens::Get().LocalMoveX(*n, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(30);
    EXPECT_NEAR(n->LocalPosition().x, 5, 1e-3);
    EXPECT_EQ(n->LocalPosition().y, 3);  // a single axis leaves the others alone
    E().time().SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(n->LocalPosition().x, 5, 1e-3);
    E().time().SetTimeScale(1);
    Frames(29);
    EXPECT_EQ(completed, 0);
    Frames(1);
    // This check is exact while the midway ones allow 1e-3: the last step has to land on the goal
    // itself, not on a sum of rounded steps.
    EXPECT_EQ(n->LocalPosition().x, 10);
    EXPECT_EQ(completed, 1);
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, EasesStartAtZeroEndAtOneAndBendAsNamed) {
    struct Case {
        Ease ease;
        float atHalf;  // the textbook value at t = 0.5
    };
    // InSine at half time is 1 - cos(45 degrees), about 0.293. OutBounce is in its second arc
    // there: 7.5625 x (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    const Case cases[] = {
        {Ease::Linear, 0.5f},   {Ease::InQuad, 0.25f},      {Ease::OutQuad, 0.75f},   {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f},  {Ease::InOutCubic, 0.5f}, {Ease::InSine, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, std::sqrt(0.5f)}, {Ease::InOutSine, 0.5f}, {Ease::InOutBack, 0.5f}, {Ease::OutBounce, 0.765625f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EaseValue(c.ease, 0), 0) << EaseName(c.ease);
        EXPECT_EQ(EaseValue(c.ease, 1), 1) << EaseName(c.ease);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-5) << EaseName(c.ease);
    }
    // Back overshoots the goal on its way, Elastic swings around it.
    float peak = 0;
    // A single sample could miss the overshoot, so the largest of 101 samples is taken.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1);
    Ease parsed;
    ASSERT_TRUE(EaseParse("OutBack", parsed));
    EXPECT_EQ(parsed, Ease::OutBack);
    EXPECT_FALSE(EaseParse("outback", parsed));
}

// A zero duration sets the goal before any frame runs but holds the callback back until the next
// update. That gap lets the caller still chain OnComplete or kill the tween.
TEST_F(TweenTest, DurationZeroLandsAtOnce) {
    Node* n = Node::Create("n");
    auto& paint = n->AddComponent<Paint>();
    std::vector<std::string> done;
    Tweens& tweens = Tweens::Get();
    tweens.LocalMove(*n, {4, 5, 0}, 0).OnComplete([&] { done.push_back("move"); });
    tweens.Fade(paint, 0, 0).OnComplete([&] { done.push_back("fade"); });
    Tween killed = tweens.LocalScale(*n, {2, 2, 2}, 0).OnComplete([&] { done.push_back("scale"); });
    EXPECT_EQ(n->LocalPosition(), (Vec3{4, 5, 0}));
    EXPECT_EQ(paint.color.a, 0);
    EXPECT_EQ(n->LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_TRUE(done.empty());  // callbacks come with the next update
    // Killed after landing but before the update, this tween never reports, so "scale" is missing
    // from the list below.
    killed.Kill();
    E().time().SetTimeScale(0);  // even while time stands still
    Frames(1);
    EXPECT_EQ(done, (std::vector<std::string>{"move", "fade"}));
}

// Linear over 10 units in 60 frames makes 1 unit in 6 frames. a and b move for 6 frames, rest for
// 6 and move for 6 more, which puts them at 2, while the third node moves through all 18. The
// returned counts are the tweens that carry the id, so they drop to 0 after the kill.
TEST_F(TweenTest, IdsPauseResumeAndKillEveryTweenOfTheId) {
    Tweens& tweens = Tweens::Get();
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    Node* other = Node::Create("other");
    int completed = 0;
    for (Node* n : {a, b}) tweens.LocalMoveY(*n, 10, 1).SetEase(Ease::Linear).SetId("HitResult").OnComplete([&] { ++completed; });
    tweens.LocalMoveY(*other, 10, 1).SetEase(Ease::Linear).SetId("Other");
    Frames(6);
    EXPECT_EQ(tweens.Pause("HitResult"), 2);
    Frames(6);
    EXPECT_NEAR(a->LocalPosition().y, 1, 1e-3);
    EXPECT_NEAR(b->LocalPosition().y, 1, 1e-3);
    EXPECT_NEAR(other->LocalPosition().y, 2, 1e-3);
    EXPECT_EQ(tweens.Resume("HitResult"), 2);
    Frames(6);
    EXPECT_NEAR(a->LocalPosition().y, 2, 1e-3);
    EXPECT_EQ(tweens.Kill("HitResult"), 2);
    EXPECT_EQ(tweens.Pause("HitResult"), 0);
    Frames(60);
    EXPECT_NEAR(b->LocalPosition().y, 2, 1e-3);  // killed where it stood
    EXPECT_EQ(other->LocalPosition().y, 10);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.Pause("Nobody"), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheGoal) {
    Node* n = Node::Create("n");
    int completed = 0;
    Tween t = Tweens::Get().LocalMoveX(*n, 8, 2).OnComplete([&] { ++completed; });
    Frames(3);
    EXPECT_TRUE(t.IsActive());
    // Kill(true) sets the goal and calls OnComplete before it returns; no frame runs between it
    // and the checks.
    t.Kill(true);
    EXPECT_EQ(n->LocalPosition().x, 8);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);  // a finished tween's handle does nothing
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DiesWithItsNodeOrColourTarget) {
    Tweens& tweens = Tweens::Get();
    Node* moved = Node::Create("moved");
    Node* painted = Node::Create("painted");
    auto& paint = painted->AddComponent<Paint>();
    int completed = 0;
    tweens.LocalMoveX(*moved, 5, 0.5f).OnComplete([&] { ++completed; });
    tweens.Color(paint, Color::Black(), 0.5f).OnComplete([&] { ++completed; });
    Frames(2);
    // One target goes with its whole node, the other is a component whose node stays. Both tweens
    // have 28 of their 30 frames left, so the 60 frames that follow would show a callback that
    // still fired.
    Destroy(moved);
    Destroy(&paint);
    Frames(60);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ColourWorldMoveAndCustomEase) {
    Tweens& tweens = Tweens::Get();
    Node* parent = Node::Create("parent");
    // The parent doubles the child's offset, so reaching world x 6 takes a local x of 3, as the
    // last checks show.
    parent->SetLocalScale({2, 2, 1});
    Node* child = Node::Create("child", parent);
    Node* grower = Node::Create("grower");
    grower->SetLocalScale({2, 2, 1});
    auto& paint = child->AddComponent<Paint>();
    paint.color = {1, 0, 0, 1};
    tweens.Color(paint, {0, 0, 1, 0.5f}, 1).SetEase(Ease::Linear);
    tweens.Move(*child, {6, 0, 0}, 1).SetEase(Ease::Linear);  // world units, whatever the parent's scale
    // A custom curve: straight to 1.5 at half time, back to 1 at the end.
    tweens.LocalScale(*grower, {3, 3, 1}, 1).SetEase([](float t) { return t < 0.5f ? 3 * t : 2 - t; });
    Frames(30);
    EXPECT_NEAR(paint.color.r, 0.5f, 1e-3);
    EXPECT_NEAR(paint.color.b, 0.5f, 1e-3);
    EXPECT_NEAR(paint.color.a, 0.75f, 1e-3);
    EXPECT_NEAR(grower->LocalScale().x, 3.5f, 1e-3);  // 2 + 1 x 1.5
    EXPECT_NEAR(child->Position().x, 3, 1e-3);
    Frames(30);
    EXPECT_NEAR(child->Position().x, 6, 1e-3);
    EXPECT_NEAR(child->LocalPosition().x, 3, 1e-3);
    EXPECT_NEAR(grower->LocalScale().x, 3, 1e-3);
}

TEST_F(TweenTest, AnEasingCurveShapesTheProgress) {
    // A pop: flat start, 1.1 at 60 %, settling on 1.
    auto pop = std::make_shared<AnimationCurve>(std::vector<Keyframe>{{0, 0, 0, 0}, {0.6f, 1.1f, 0, 0}, {1, 1, 0, 0}});
    Node* n = Node::Create("popup");
    n->SetLocalScale({0, 0, 0});
    bool done = false;
    Tweens::Get().LocalScale(*n, {1, 1, 1}, 0.5f).SetEase(pop).OnComplete([&] { done = true; });
    Frames(18);  // 0.3 s: 60 % of the way
    EXPECT_NEAR(n->LocalScale().x, 1.1f, 1e-3);
    // 24 of 30 frames are 80 % of the way, on the stretch where the curve comes down from 1.1 to
    // 1.
    Frames(6);
    EXPECT_GT(n->LocalScale().x, 1);
    EXPECT_LT(n->LocalScale().x, 1.1f);
    Frames(6);
    EXPECT_TRUE(done);
    EXPECT_EQ(n->LocalScale().x, 1);
    // No curve: the ease stays (and says so).
    n->SetLocalScale({0, 0, 0});
    // The empty pointer is typed so that the curve overload is picked. Linear, set just before,
    // stays in force: 30 of 60 frames give 0.5.
    Tweens::Get().LocalScale(*n, {1, 1, 1}, 1).SetEase(Ease::Linear).SetEase(std::shared_ptr<const AnimationCurve>());
    Frames(30);
    EXPECT_NEAR(n->LocalScale().x, 0.5f, 1e-3);
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "A tween was given no easing curve; it keeps its ease"));
}

TEST_F(TweenTest, ACallbackMayChainTheNextTween) {
    Node* n = Node::Create("n");
    Tweens& tweens = Tweens::Get();
    // The new tween is made while the finished one is being completed. At frame 30 it is already
    // counted but has not moved the node, so x is still exactly 1; 15 of its own 30 frames later
    // it is halfway back.
    tweens.LocalMoveX(*n, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        tweens.LocalMoveX(*n, 0, 0.5f).SetEase(Ease::Linear).SetId("back");
    });
    Frames(30);
    EXPECT_EQ(n->LocalPosition().x, 1);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    Frames(15);
    EXPECT_NEAR(n->LocalPosition().x, 0.5f, 1e-3);
    EXPECT_EQ(tweens.Kill("back"), 1);
}

}  // namespace
