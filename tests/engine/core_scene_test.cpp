// Nodes, the component lifecycle, placement, deferred destruction and scene loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SceneTest : public testsupport::EngineTest {};

// Points at a vector local to the running test. A test that sets it puts it back to null before
// that vector goes, because a Life outliving the test body would otherwise write into freed
// memory.
std::vector<std::string>* g_events = nullptr;

// Logs each lifecycle callback as "tag:callback", for example "a:Awake", so one list shows the
// order across several components.
struct Life : Component {
    std::string tag;
    void Note(const char* what) {
        if (g_events) g_events->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// The node is left inactive: the caller must activate it for the component to wake, and components
// added to it meanwhile stay asleep too.
Life& AddLife(Node* n, std::string tag) {
    n->SetActive(false);  // set the tag before the component wakes
    auto& l = n->AddComponent<Life>();
    l.tag = std::move(tag);
    return l;
}

TEST_F(SceneTest, LifecycleOfComponents) {
    std::vector<std::string> events;
    g_events = &events;
    Node* n = Node::Create("n");
    auto& a = AddLife(n, "a");
    auto& b = n->AddComponent<Life>();
    b.tag = "b";
    EXPECT_TRUE(events.empty());  // an inactive node's components do not wake
    n->SetActive(true);
    // Waking goes component by component in the order added: a is awake and enabled before b's
    // Awake runs, so a cannot count on b being awake in its own OnEnable.
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    events.clear();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a:Start", "b:Start"}));
    events.clear();
    a.SetEnabled(false);
    a.SetEnabled(true);
    Frames(1);  // Start runs once only
    EXPECT_EQ(events, (std::vector<std::string>{"a:OnDisable", "a:OnEnable"}));
    events.clear();
    // The Ref turns false once its component is destroyed, which lets the test see the moment of
    // destruction without touching a dangling reference.
    Ref<Life> ref(&a);
    Destroy(n);
    EXPECT_TRUE(ref);  // destruction waits for the end of the frame
    Frames(1);
    EXPECT_FALSE(ref);
    // Every component is disabled before the first OnDestroy runs, both passes in the order added.
    EXPECT_EQ(events, (std::vector<std::string>{"a:OnDisable", "b:OnDisable", "a:OnDestroy", "b:OnDestroy"}));
    g_events = nullptr;
}

TEST_F(SceneTest, AComponentAddedToALiveNodeWakesAtOnce) {
    std::vector<std::string> events;
    g_events = &events;
    Node::Create("n")->AddComponent<Life>();
    // The tag is still empty here because both callbacks run inside AddComponent, before the
    // caller gets the component back.
    EXPECT_EQ(events, (std::vector<std::string>{":Awake", ":OnEnable"}));
    g_events = nullptr;
}

TEST_F(SceneTest, AComponentThatNeverWokeGetsNoOnDestroy) {
    std::vector<std::string> events;
    g_events = &events;
    Node* n = Node::Create("n");
    // AddLife leaves the node inactive, so Awake never runs, and destroying the node must then
    // report neither OnDisable nor OnDestroy.
    AddLife(n, "a");
    Destroy(n);
    Frames(1);
    EXPECT_TRUE(events.empty());
    g_events = nullptr;
}

TEST_F(SceneTest, FindByPathAndSiblingOrder) {
    Node* root = Node::Create("root");
    Node* a = Node::Create("a", root);
    Node* b = Node::Create("b", root);
    Node* c = Node::Create("c", a);
    EXPECT_EQ(root->Find("a/c"), c);
    EXPECT_EQ(root->Find(""), root);
    EXPECT_EQ(root->Find("a/missing"), nullptr);
    EXPECT_EQ(a->SiblingIndex(), 0);
    a->SetAsLastSibling();
    // Moving a to the end shifts b down to 0, so an index read before a reorder no longer holds.
    EXPECT_EQ(a->SiblingIndex(), 1);
    EXPECT_EQ(b->SiblingIndex(), 0);
    EXPECT_EQ(root->Child(1), a);
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPlacement) {
    Node* parent = Node::Create("parent");
    parent->SetLocalPosition({10, 5, 1});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    Node* child = Node::Create("child");
    child->SetLocalPosition({12, 5, 3});
    child->SetLocalRotation(30);
    child->SetLocalScale({4, 2, 1});

    // The world offset from the parent is (2, 0). Turned back by 90 degrees it is (0, -2), and
    // divided by the scale of 2 it becomes the local (0, -1).
    child->SetParent(parent);
    EXPECT_NEAR(child->Position().x, 12, 1e-4);
    EXPECT_NEAR(child->Position().y, 5, 1e-4);
    EXPECT_NEAR(child->Position().z, 3, 1e-4);
    EXPECT_NEAR(child->Rotation(), 30, 1e-4);
    EXPECT_NEAR(child->LossyScale().x, 4, 1e-4);
    EXPECT_NEAR(child->LocalPosition().x, 0, 1e-4);   // (2, 0) in the world is (0, -1) in the rotated parent
    EXPECT_NEAR(child->LocalPosition().y, -1, 1e-4);

    // With no parent the local (0, -1) is read as a world position, so the child jumps from y = 5
    // to y = -1.
    child->SetParent(nullptr, false);  // without keeping: the local placement stays
    EXPECT_NEAR(child->Position().y, -1, 1e-4);
}

TEST_F(SceneTest, ReparentingUnderAZeroScaleParentKeepsFiniteValues) {
    Node* parent = Node::Create("parent");
    // A zero scale has no inverse: working out the local values by plain division would give
    // infinity for 3 / 0 and NaN for 0 / 0.
    parent->SetLocalScale({0, 0, 0});
    Node* child = Node::Create("child");
    child->SetLocalPosition({3, 4, 0});
    child->SetParent(parent);
    EXPECT_TRUE(std::isfinite(child->LocalPosition().x));
    EXPECT_TRUE(std::isfinite(child->LocalScale().x));
}

struct Marker : Component {};

TEST_F(SceneTest, FindFirstActiveSkipsInactiveNodesAndWhatIsOnItsWayOut) {
    Node* off = Node::Create("off");
    off->AddComponent<Marker>();
    // The component was added while the node was active and so has already woken; the lookup must
    // go by the node's present state.
    off->SetActive(false);
    EXPECT_EQ(E().scenes().FindFirstActive<Marker>(), nullptr);

    // Destroyed this frame: the node, everything below it, and a component destroyed on its own.
    Node* leaving = Node::Create("leaving");
    Node* leavingChild = Node::Create("leavingChild");
    leavingChild->SetParent(leaving);
    leavingChild->AddComponent<Marker>();
    // The Marker sits on the child while the parent is the one destroyed. No frame runs before the
    // lookup, so these objects still exist and the lookup itself has to pass them over.
    Destroy(leaving);
    Node* lone = Node::Create("lone");
    // Here the node stays active and just its component is on the way out, so checking the node
    // alone would not be enough.
    Destroy(&lone->AddComponent<Marker>());
    EXPECT_EQ(E().scenes().FindFirstActive<Marker>(), nullptr);

    Node* on = Node::Create("on");
    auto& m = on->AddComponent<Marker>();
    EXPECT_EQ(E().scenes().FindFirstActive<Marker>(), &m);
}

TEST_F(SceneTest, LoadingASceneReplacesTheActiveOneAndKeepsPersistentNodes) {
    std::vector<std::string> events;
    g_events = &events;
    E().scenes().SetBuildList({"Startup", "Game"});
    E().scenes().SetSceneBuilder([](Scene& scene) -> Task<void> {
        // CreateIn puts the node in the scene being built; the old scene is still there to be
        // replaced.
        Node* n = Node::CreateIn("built", scene);
        n->AddComponent<Life>().tag = "built";  // the scene is not loaded yet: no wake until it is
        co_return;
    });
    Node* old = Node::Create("old");
    old->AddComponent<Life>().tag = "old";
    Node* kept = Node::Create("kept");
    DontDestroyOnLoad(kept);
    Ref<Node> oldRef(old), keptRef(kept);
    std::vector<std::string> sceneEvents;
    E().scenes().sceneUnloaded.Add([&](Scene& s) { sceneEvents.push_back("unloaded " + s.Name()); });
    E().scenes().activeSceneChanged.Add([&](Scene& a, Scene& b) { sceneEvents.push_back("changed " + a.Name() + ">" + b.Name()); });
    // This handler writes to both lists, which fixes the loaded event's place among the lifecycle
    // callbacks as well as among the scene events.
    E().scenes().sceneLoaded.Add([&](Scene& s, LoadSceneMode) {
        sceneEvents.push_back("loaded " + s.Name());
        events.push_back("loaded-event");
    });
    // Drops the Awake and OnEnable that old logged on being added, so the list starts with the
    // load.
    events.clear();
    // Index 1 is "Game" in the build list. The call returns with the load still pending; the next
    // frame carries it out, after the old scene's waiting Start has run.
    Task<void> load = E().scenes().LoadSceneAsync(1);
    EXPECT_FALSE(load.IsDone());
    Frames(1);
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(sceneEvents, (std::vector<std::string>{"unloaded Untitled", "changed Untitled>Game", "loaded Game"}));
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(E().scenes().ActiveScene().BuildIndex(), 1);
    // The old scene's nodes went first; the new scene's woke before its loaded event.
    EXPECT_EQ(events, (std::vector<std::string>{"old:Start", "old:OnDisable", "old:OnDestroy", "built:Awake", "built:OnEnable",
                                                "loaded-event"}));
    g_events = nullptr;
}

}  // namespace
