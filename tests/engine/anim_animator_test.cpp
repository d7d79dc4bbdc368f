// The animator: deferred play, state names as of the last update, bool transitions, exit time,
// layer weights, speed and time scale, every animated property, clip events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "support/EngineFixture.h"

using namespace engine;
using animtest::MakeController;
using animtest::Paint;

namespace {

// The tests build a small node tree with an animator on its root, feed it a controller parsed from
// JSON text, move time on, and read the outcome from the nodes, the Paint component and the
// animator's state name. Time moves either through whole engine frames (Frames) or through a
// direct Update with a chosen step, where the exact time matters. The fixture keeps the latest
// tree in root_, box_ and paint_, which its reading helpers use, so a test that loops over cases
// destroys one tree before it makes the next. Requests such as Play and SetBool are checked twice
// in places: before the update that acts on them and after it.
const std::map<std::string, std::string> kClips = {
    {"x0.anim", R"({"loop": false, "length": 1, "tracks": [
        {"path": "Box", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0]}]},
        {"path": "Box", "property": "sprite", "atlas": "Atlas/Test.spriteatlas", "keys": [{"time": 0, "value": "a"}]}]})"},
    {"x10.anim", R"({"loop": false, "length": 1, "tracks": [
        {"path": "Box", "property": "localPosition", "keys": [{"time": 0, "value": [10, 0]}]},
        {"path": "Box", "property": "localRotation", "keys": [{"time": 0, "value": 90}]},
        {"path": "Box", "property": "sprite", "atlas": "Atlas/Test.spriteatlas", "keys": [{"time": 0, "value": "b"}]}]})"},
    {"move.anim", R"({"loop": false, "tracks": [
        {"path": "Box", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, 0]}]}]})"},
    {"loop1.anim", R"({"loop": true, "length": 1})"},
    {"once1.anim", R"({"loop": false, "length": 1})"},
};

class AnimatorTest : public testsupport::EngineTest {
protected:
    // A root with the animator and a child "Box" that has a colour and a sprite.
    Animator& Make(const std::string& controllerJson) {
        // Box and its Paint exist before the controller is set, so the track path "Box" has a node
        // to bind to. A Box made later is not picked up by itself; see RebindFindsReplacedNodes.
        root_ = Node::Create("Root");
        box_ = Node::Create("Box", root_);
        paint_ = &box_->AddComponent<Paint>();
        auto& animator = root_->AddComponent<Animator>();
        animator.SetController(MakeController(controllerJson, kClips));
        return animator;
    }
    float BoxX() const { return box_->LocalPosition().x; }
    // A missing sprite reads as "(none)", so a failed comparison prints a name where a null
    // pointer would otherwise be followed.
    std::string BoxSprite() const { return paint_->sprite ? paint_->sprite->name : "(none)"; }

    // Make overwrites these three without destroying the tree they named before. Calling it twice
    // in a test needs Destroy(root_) in between, while the pointer still names the old root.
    Node* root_ = nullptr;
    Node* box_ = nullptr;
    Paint* paint_ = nullptr;
};

// Neither state has a transition, so a change of state can come from Play alone. A puts Box at x 0
// with sprite "a" and B at x 10 with sprite "b", so the pose tells which state was applied.
const char* kTwoStates = R"({"layers": [{"name": "Base", "states": [
    {"name": "A", "clip": "x0.anim"}, {"name": "B", "clip": "x10.anim"}]}]})";

TEST_F(AnimatorTest, PlayTakesEffectAtTheNextUpdate) {
    Animator& a = Make(kTwoStates);
    EXPECT_EQ(a.CurrentStateName(0), "A");  // the default state before any update
    Frames(1);
    a.Play("B", 0, 0);
    // The request for B is already made, but names and pose still answer for the last update. Code
    // that calls Play and asks IsName in the same frame gets the old state.
    EXPECT_TRUE(a.IsName(0, "A"));
    EXPECT_FALSE(a.IsName(0, "B"));
    EXPECT_EQ(BoxX(), 0);
    Frames(1);
    EXPECT_TRUE(a.IsName(0, "B"));
    // A state answers to its bare name and to its name with the layer in front. Layer 3 does not
    // exist in this controller, and asking about it gives false.
    EXPECT_TRUE(a.IsName(0, "Base.B"));
    EXPECT_FALSE(a.IsName(0, "Base.A"));
    EXPECT_FALSE(a.IsName(3, "B"));
    EXPECT_EQ(BoxX(), 10);
    EXPECT_EQ(BoxSprite(), "b");
}

TEST_F(AnimatorTest, BoolConditionsDriveTransitions) {
    // IsHit leaves out its type and default and still works as a bool that starts false. A
    // condition without a "value" waits for true. "Hit" is listed first, so starting in Idle shows
    // that defaultState goes before the order of the list.
    Animator& a = Make(R"({
        "parameters": [{"name": "IsHit"}, {"name": "IsEnd", "type": "bool", "default": false}],
        "layers": [{"name": "Base", "defaultState": "Idle",
            "states": [
                {"name": "Hit", "clip": "once1.anim",
                 "transitions": [{"to": "Idle", "conditions": [{"parameter": "IsHit", "value": false}]}]},
                {"name": "Idle", "clip": "loop1.anim",
                 "transitions": [{"to": "Hit", "conditions": [{"parameter": "IsHit"}]}]},
                {"name": "End", "clip": "once1.anim"}],
            "anyState": [{"to": "End", "conditions": [{"parameter": "IsEnd", "value": true}]}]}]})");
    struct Step {
        const char* parameter;
        bool value;
        const char* before;  // right after setting, before the update
        const char* after;
    };
    // The rows run on one animator and build on each other, so their order matters: each "before"
    // is the "after" of the row above. The second row sets IsHit to true again and stays in Hit,
    // whose one transition waits for false. IsEnd is never set back, so its any-state condition
    // still holds in the last row and in the checks after the loop.
    const Step steps[] = {
        {"IsHit", true, "Idle", "Hit"},
        {"IsHit", true, "Hit", "Hit"},
        {"IsHit", false, "Hit", "Idle"},
        {"IsEnd", true, "Idle", "End"},
        {"IsHit", true, "End", "End"},  // End has no way out
    };
    Frames(1);
    for (const Step& s : steps) {
        a.SetBool(s.parameter, s.value);
        // The parameter reads back its new value at once, while the state moves only at the next
        // update.
        EXPECT_EQ(a.GetBool(s.parameter), s.value);
        EXPECT_EQ(a.CurrentStateName(0), s.before) << s.parameter << "=" << s.value;
        Frames(1);
        EXPECT_EQ(a.CurrentStateName(0), s.after) << s.parameter << "=" << s.value;
    }
    // The any-state transition does not restart End while it holds.
    const float t = a.NormalizedTime(0);
    Frames(3);
    EXPECT_GT(a.NormalizedTime(0), t);
}

TEST_F(AnimatorTest, ExitTime) {
    struct Update {
        double dt;
        bool go;
        const char* state;
    };
    struct Case {
        const char* what;
        const char* clip;
        // Both clips used here last 1 s, so a time in seconds and a share of the clip are the same
        // number in these cases.
        float exitTime;
        std::vector<Update> updates;
    };
    // Add up the steps to follow a row. In the fourth, A stands at 0.7, 1.1, 1.3 and 1.6: Go is
    // set after 0.5 has passed, so the transition waits for 1.5, which the last step crosses. In
    // the third, the same kind of delay on a clip without a loop fires at 1.1, since there is no
    // later 0.5 to wait for. In the fifth, one step from 0.4 to 1.1 crosses 0.5 and the end of the
    // loop together, and still counts.
    const Case cases[] = {
        {"plays to the end first", "once1.anim", 1, {{0.5, true, "A"}, {0.4, true, "A"}, {0.2, true, "B"}}},
        {"waits for the condition", "once1.anim", 1, {{1.5, false, "A"}, {0.1, true, "B"}}},
        {"a late condition fires at once", "once1.anim", 0.5, {{0.7, false, "A"}, {0.4, true, "B"}}},
        {"a looping clip waits for the point in the next loop", "loop1.anim", 0.5,
         {{0.7, false, "A"}, {0.4, true, "A"}, {0.2, true, "A"}, {0.3, true, "B"}}},
        {"a loop passed within one update counts", "loop1.anim", 0.5, {{0.4, true, "A"}, {0.7, true, "B"}}},
    };
    for (const Case& c : cases) {
        // Doubled braces are how fmt writes a literal brace; the two single pairs take the clip
        // and the exit time. State B has no clip, which a controller may leave out.
        Animator& a = Make(fmt::format(R"({{"parameters": [{{"name": "Go"}}],
            "layers": [{{"name": "Base", "states": [
                {{"name": "A", "clip": "{}", "transitions": [
                    {{"to": "B", "exitTime": {}, "conditions": [{{"parameter": "Go"}}]}}]}},
                {{"name": "B"}}]}}]}})",
                                       c.clip, c.exitTime));
        for (const Update& u : c.updates) {
            a.SetBool("Go", u.go);
            // Update is called directly so that the time is exactly the sum of the steps. A Frames
            // call in this loop would add the engine's own frame time to it.
            a.Update(static_cast<float>(u.dt));
            EXPECT_EQ(a.CurrentStateName(0), u.state) << c.what << " after " << a.NormalizedTime(0);
        }
        Destroy(root_);
    }
}

TEST_F(AnimatorTest, LayersBlendByWeight) {
    Animator& a = Make(R"({"layers": [
        {"name": "Base", "states": [{"name": "A", "clip": "x0.anim"}]},
        {"name": "Over", "weight": 0.25, "states": [{"name": "B", "clip": "x10.anim"}]}]})");
    box_->SetLocalRotation(30);  // what layer 0 leaves alone stays at the value it had at first
    struct Case {
        float weight, x, rotation;
        const char* sprite;
    };
    // Position and rotation mix as lower + weight * (upper - lower). At 0.25, x is 0 + 0.25 * 10 =
    // 2.5 and the rotation is 30 + 0.25 * (90 - 30) = 45, because x0.anim has no rotation track
    // and 30 is what lies below. A sprite cannot be mixed: the upper one is not yet shown at 0.25
    // but is at 0.5. The later rows with 0.25 and 0 give the same numbers as the first ones, so a
    // blend starts from the kept base value and not from the last result.
    const Case cases[] = {
        {-1, 2.5f, 45, "a"},  // -1: the controller's default weight 0.25
        {0, 0, 30, "a"},
        {0.5f, 5, 60, "b"},
        {1, 10, 90, "b"},
        {0.25f, 2.5f, 45, "a"},
        {0, 0, 30, "a"},
        {7, 10, 90, "b"},  // clamped to 1
    };
    for (const Case& c : cases) {
        // A negative weight in the table means that the setter is not called. That row has to stay
        // first, since a later one would find the weight of the row before it.
        if (c.weight >= 0) a.SetLayerWeight(1, c.weight);
        Frames(1);
        EXPECT_FLOAT_EQ(BoxX(), c.x) << c.weight;
        EXPECT_FLOAT_EQ(box_->LocalRotation(), c.rotation) << c.weight;
        EXPECT_EQ(BoxSprite(), c.sprite) << c.weight;
    }
    // The getter returns the clamped weight, not the 7 that was passed in.
    EXPECT_EQ(a.GetLayerWeight(1), 1);
}

TEST_F(AnimatorTest, SpeedAndTimeScale) {
    struct Case {
        float animatorSpeed, stateSpeed, timeScale;
        int frames;
        float x;  // 10 per second of the clip
    };
    // The expected x is 10 * animator speed * state speed * time scale * frames / 60. For 15
    // frames at animator speed 2 that is 10 * 2 * 0.25 = 5. The last row shows that a negative
    // animator speed does not move the clip off its start.
    const Case cases[] = {
        {1, 1, 1, 30, 5},  {0, 1, 1, 30, 0},   {1, 1, 0, 30, 0},    {2, 1, 1, 15, 5},
        {1, 0.5f, 1, 30, 2.5f}, {1, 0, 1, 30, 0}, {1, 1, 0.5f, 30, 2.5f}, {-3, 1, 1, 30, 0},
    };
    for (const Case& c : cases) {
        Animator& a = Make(fmt::format(R"({{"layers": [{{"name": "Base", "states": [
            {{"name": "M", "clip": "move.anim", "speed": {}}}]}}]}})",
                                       c.stateSpeed));
        a.SetSpeed(c.animatorSpeed);
        E().time().SetTimeScale(c.timeScale);
        Frames(c.frames);
        EXPECT_NEAR(BoxX(), c.x, 1e-3) << c.animatorSpeed << " " << c.stateSpeed << " " << c.timeScale;
        // The time scale belongs to the engine, not to the animator, so it would carry over into
        // the next case if it were not set back.
        E().time().SetTimeScale(1);
        Destroy(root_);
        Frames(1);
    }
}

TEST_F(AnimatorTest, EveryPropertyInterpolatesOrSteps) {
    const std::map<std::string, std::string> clips = {{"all.anim", R"({"loop": false, "length": 2, "tracks": [
        {"path": "Box", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [4, 2, 0]}]},
        {"path": "Box", "property": "localRotation", "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 180}]},
        {"path": "Box", "property": "localScale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 2, "value": [3, 3]}]},
        {"path": "Box", "property": "color", "keys": [{"time": 0, "value": "000000"}, {"time": 2, "value": [1, 1, 1, 1]}]},
        {"path": "Box", "property": "alpha", "keys": [{"time": 0.5, "value": 1}, {"time": 1, "value": 0}]},
        {"path": "Box", "property": "sprite", "atlas": "Atlas/Test.spriteatlas",
         "keys": [{"time": 0, "value": "a"}, {"time": 1, "value": "b"}, {"time": 1.5, "value": "c"}]},
        {"path": "Box/Star", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 1, "value": false}]}]})"}};
    root_ = Node::Create("Root");
    box_ = Node::Create("Box", root_);
    paint_ = &box_->AddComponent<Paint>();
    // The track path "Box/Star" needs a child of Box, which Make does not create, so this test
    // builds its own tree.
    Node* star = Node::Create("Star", box_);
    auto& a = root_->AddComponent<Animator>();
    a.SetController(MakeController(R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "all.anim"}]}]})", clips));
    struct Case {
        float t;
        float x, rotation, scale, grey, alpha;
        const char* sprite;
        bool starActive;
    };
    // At t = 0.75 the two-second tracks are at 0.375 of their way: x = 4 * 0.375 = 1.5, rotation
    // 67.5, scale 1 + 2 * 0.375 = 1.75. Alpha has keys at 0.5 and 1, so it is halfway, at 0.5.
    // Sprite and active do not mix but step, and at t = 1.0 the key at exactly that time already
    // counts. The colour track ends with an alpha of 1, yet 0 is expected there: the alpha track
    // decides.
    const Case cases[] = {
        {0.2f, 0.4f, 18, 1.2f, 0.1f, 1, "a", true},     // alpha before its first key holds it
        {0.75f, 1.5f, 67.5f, 1.75f, 0.375f, 0.5f, "a", true},
        {1.0f, 2, 90, 2, 0.5f, 0, "b", false},
        {1.7f, 3.4f, 153, 2.7f, 0.85f, 0, "c", false},  // alpha after its last key holds it
        {5.0f, 4, 180, 3, 1, 0, "c", false},            // past the end of a clip that does not loop
    };
    for (const Case& c : cases) {
        // Play takes its time as a share of the clip, and this clip lasts 2 s, hence t / 2. The
        // Update(0) after it carries out the waiting Play without moving the clip on.
        a.Play("S", 0, c.t / 2);
        a.Update(0);
        const Vec3 p = box_->LocalPosition();
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.t;
        EXPECT_NEAR(p.y, c.x / 2, 1e-4) << c.t;
        EXPECT_NEAR(box_->LocalRotation(), c.rotation, 1e-3) << c.t;
        EXPECT_NEAR(box_->LocalScale().x, c.scale, 1e-4) << c.t;
        // The scale keys list two numbers, and z stays 1.
        EXPECT_EQ(box_->LocalScale().z, 1) << c.t;
        EXPECT_NEAR(paint_->color.g, c.grey, 1e-4) << c.t;
        EXPECT_NEAR(paint_->color.a, c.alpha, 1e-4) << c.t;
        EXPECT_EQ(BoxSprite(), c.sprite) << c.t;
        EXPECT_EQ(star->ActiveSelf(), c.starActive) << c.t;
    }
}

TEST_F(AnimatorTest, EventsCallNamedOperationsOfTheNode) {
    const std::map<std::string, std::string> clips = {{"ev.anim", R"({"loop": true, "length": 1, "events": [
        {"time": 0.5, "function": "Mid"}, {"time": 0, "function": "Begin"}, {"time": 0.7, "function": "Nobody"}]})"}};
    struct Listener : Component {
        std::vector<std::string> heard;
        // The operations are registered under the names the clip's events use, on the node that
        // carries the animator, where the events look for their receiver.
        void Awake() override {
            RegisterOperation("Begin", [this] { heard.push_back("Begin"); });
            RegisterOperation("Mid", [this] { heard.push_back("Mid"); });
        }
    };
    Node* root = Node::Create("Root");
    auto& listener = root->AddComponent<Listener>();
    auto& a = root->AddComponent<Animator>();
    a.SetController(MakeController(R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "ev.anim"}]}]})", clips));
    // The clip time goes 0, 0.5, 1.0, 1.6. The first update fires Begin at 0 although no time
    // passes, and an event at exactly the end of a step belongs to that step. The third step
    // passes 0.7, where nobody listens, and wraps to fire Begin again; the fourth fires Mid at
    // 1.5. The next 0.7 would be at 1.7, so the warning is due once.
    for (double dt : {0.0, 0.5, 0.5, 0.6}) a.Update(static_cast<float>(dt));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"Begin", "Mid", "Begin", "Mid"}));
    EXPECT_EQ(Log().Count("Animation event 'Nobody' of clip 'ev.anim' on 'Root' has no receiver"), 1);

    a.SetLayerWeight(0, 0);  // a layer of weight 0 fires nothing
    listener.heard.clear();
    // This step goes from 1.6 to 2.6, past a Begin and a Mid, so an empty list is due to the
    // weight and not to the time chosen.
    a.Update(1);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(AnimatorTest, PlayWithoutATimeGoesOnInAStateAlreadyCurrent) {
    Animator& a = Make(R"({"layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "move.anim"}, {"name": "B", "clip": "move.anim"}]}]})");
    // move.anim names no length and its last key is at 1 s, so half a second is a normalized time
    // of 0.5.
    a.Update(0.5f);
    struct Case {
        const char* state;
        float time;  // Animator::kKeepTime: none given
        const char* current;
        float normalized;
    };
    // The rows build on each other. Without a time, A stays at 0.5 because it is current already;
    // with a time of 0 the same state starts over. B is not current, so without a time it begins
    // at 0.
    const Case cases[] = {
        {"A", Animator::kKeepTime, "A", 0.5f},
        {"A", 0, "A", 0},
        {"B", Animator::kKeepTime, "B", 0},
        {"A", 0.25f, "A", 0.25f},
    };
    for (const Case& c : cases) {
        // Layer -1 names no particular layer; the state is found on layer 0 all the same.
        a.Play(c.state, -1, c.time);
        a.Update(0);
        EXPECT_EQ(a.CurrentStateName(0), c.current);
        EXPECT_FLOAT_EQ(a.NormalizedTime(0), c.normalized) << c.state << " " << c.time;
    }
}

TEST_F(AnimatorTest, UnknownNamesWarnAndChangeNothing) {
    Animator& a = Make(kTwoStates);
    Frames(1);
    a.Play("Nope", 0, 0);
    a.SetBool("IsNothing", true);
    a.SetLayerWeight(4, 1);
    // Play is deferred, so a frame has to run before the state is checked. Without it the test
    // would pass even if the unknown name did harm.
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(0), "A");
    EXPECT_FALSE(a.GetBool("IsNothing"));
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "Animator on 'Root': the controller 'test' has no state 'Nope' on layer 0"));
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "Animator on 'Root': parameter 'IsNothing' does not exist"));
    EXPECT_TRUE(Log().Contains(LogLevel::Warning,
                               "Animator on 'Root': the controller 'test' has no layer 4 (layer weight)"));
}

TEST_F(AnimatorTest, EnabledAgainStartsFromTheDefaults) {
    Animator& a = Make(R"({"parameters": [{"name": "Go", "default": false}], "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "x0.anim", "transitions": [{"to": "B", "conditions": [{"parameter": "Go"}]}]},
        {"name": "B", "clip": "x10.anim"}]}]})");
    // Go is set before the first update, and that one frame already takes the transition from A to
    // B.
    a.SetBool("Go", true);
    Frames(1);
    ASSERT_EQ(a.CurrentStateName(0), "B");
    root_->SetActive(false);
    Frames(1);
    EXPECT_EQ(BoxX(), 10);  // a disabled animator keeps its pose
    root_->SetActive(true);
    // No frame has run since the node became active again, so the reset happens on enabling. The
    // parameter has to go back too: with Go still true, the next update would lead straight to B
    // again.
    EXPECT_EQ(a.CurrentStateName(0), "A");
    EXPECT_FALSE(a.GetBool("Go"));
}

TEST_F(AnimatorTest, RebindFindsReplacedNodes) {
    Animator& a = Make(kTwoStates);
    a.Play("B", 0, 0);
    Frames(1);
    ASSERT_EQ(BoxX(), 10);
    // box_ and paint_ point to the destroyed node until they are assigned again below, so BoxX and
    // BoxSprite must not be called in between.
    Destroy(box_);
    Frames(1);
    box_ = Node::Create("Box", root_);
    paint_ = &box_->AddComponent<Paint>();
    Frames(1);
    EXPECT_EQ(BoxX(), 0);  // the old binding died with the old node
    a.Rebind();
    Frames(1);
    // B's pose appears without a new Play: Rebind looks up the nodes again and leaves the current
    // state alone. A return to the default state A would give 0.
    EXPECT_EQ(BoxX(), 10);
    EXPECT_EQ(BoxSprite(), "b");
}

}  // namespace
