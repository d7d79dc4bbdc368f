// Node templates: instances keep their local placement, references inside the template
// resolve, components wake only after every field is bound, faults are logged and skipped.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "assets_fixture.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"

namespace {

using namespace engine;

// Records its lifecycle into a shared journal, with whether its fields had been bound.
struct Journal {
    // Binding and lifecycle calls go into this one list, because the tests compare their order
    // across components.
    std::vector<std::string> lines;
};
// The registry makes a Probe without passing it anything from the test, so the journal is reached
// through a global. The fixture sets it, and while it is null Note does nothing.
Journal* g_journal = nullptr;

// Has one field for each sort of value a template can bind: text, number, node, component and
// asset. The tests read the fields back from the finished instance, and the journal tells when
// Awake and OnEnable ran.
class Probe final : public Component {
public:
    std::string_view TypeName() const override { return "Probe"; }
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    // Writes entries such as "awake:root", or "awake:root:unbound" when the call came before the
    // binder had finished. The expected lists below have no ":unbound", so an early wake-up fails
    // the comparison.
    void Note(const std::string& what) {
        if (g_journal) g_journal->lines.push_back(what + ":" + label + (bound ? "" : ":unbound"));
    }

    // Set by the binder after all the other fields, so true means that the whole binding is done.
    bool bound = false;
    std::string label;
    double speed = 0;
    Node* target = nullptr;
    Probe* buddy = nullptr;
    std::shared_ptr<Asset> data;
};

class Other final : public Component {};  // no TypeName override: references find it by its registered name

// Registers the two component types and collects the journal. Tests add files, load a template
// through LoadTemplate, instantiate it, and then look at nodes, journal or log.
class TemplateInstance : public testsupport::ContentTest {
protected:
    TemplateInstance() {
        g_journal = &journal_;
        auto& registry = E().Service<ComponentRegistry>();
        // The binder fills the fields from the template and journals itself last. It captures the
        // fixture, so it must not run once the fixture is gone. 1.5 is the value for a "speed"
        // that is absent or isn't a number.
        registry.Register<Probe>("Probe", [this](Probe& p, const FieldReader& f) {
            p.label = f.Text("label");
            p.speed = f.Number("speed", 1.5);
            p.target = f.NodeRef("target");
            p.buddy = f.ComponentRefAs<Probe>("buddy");
            p.data = f.AssetRef("data");
            p.bound = true;
            journal_.lines.push_back("bind:" + p.label);
        });
        registry.Register<Other>("Other");
    }
    // Clears the pointer while journal_ still exists, so a Probe that lives longer than the
    // fixture can't write into a destroyed list.
    ~TemplateInstance() override { g_journal = nullptr; }

    // Takes a path below kRoot, as AddAsset does, and waits for the load to finish before it reads
    // the result.
    std::shared_ptr<NodeTemplate> LoadTemplate(const std::string& below) {
        auto task = Store().Load<NodeTemplate>(std::string(kRoot) + below);
        Await(task);
        return task.Result();
    }

    Journal journal_;
};

// The references cross on purpose: the root points down to Paw, which comes later in the tree, and
// Paw points back to the root through the empty path. The root leaves out "speed" so that the
// default shows.
constexpr const char* kCat = R"({
  "name": "Cat",
  "position": [1, 2, 3], "rotation": 30, "scale": [2, 2],
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1], "size": [10, 20]},
  "components": [{"type": "Probe", "fields": {"label": "root", "target": "Body/Paw",
                  "buddy": {"node": "Body/Paw", "type": "Probe"},
                  "data": {"asset": "Assets/AddressableAssets/Table/T.json"}}}],
  "children": [
    {"name": "Body", "children": [
      {"name": "Paw", "position": [0.5, 0],
       "components": [{"type": "Probe", "fields": {"label": "paw", "buddy": {"node": "", "type": "Probe"}}},
                      {"type": "Other"}]}
    ]}
  ]
})";

TEST_F(TemplateInstance, KeepsItsLocalPlacementUnderAnyParent) {
    AddAsset("Table/T.json", "{}");
    AddAsset("Prefab/Cat.prefab", kCat);
    auto tmpl = LoadTemplate("Prefab/Cat.prefab");
    Node* parent = Node::Create("Parent");
    // The parent is moved, turned and scaled so that an attach which preserved the world placement
    // would change the child's local numbers. Under a parent at the origin that mistake would stay
    // hidden.
    parent->SetLocalPosition({100, -50, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({3, 3, 1});

    Node* cat = tmpl->Instantiate(parent);
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->Parent(), parent);
    EXPECT_EQ(cat->Name(), "Cat");
    EXPECT_EQ(cat->LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(cat->LocalRotation(), 30);
    // Two numbers are enough for a scale or a position. The missing z becomes 1 for the scale here
    // and 0 for the position of Paw below.
    EXPECT_EQ(cat->LocalScale(), (Vec3{2, 2, 1}));
    ASSERT_TRUE(cat->Rect());
    EXPECT_EQ(cat->Rect()->pivot, (Vec2{0, 1}));
    EXPECT_EQ(cat->Rect()->sizeDelta, (Vec2{10, 20}));
    EXPECT_EQ(cat->Find("Body/Paw")->LocalPosition(), (Vec3{0.5f, 0, 0}));
}

TEST_F(TemplateInstance, ReferencesResolveInsideEachInstance) {
    AddAsset("Table/T.json", "{}");
    AddAsset("Prefab/Cat.prefab", kCat);
    auto tmpl = LoadTemplate("Prefab/Cat.prefab");
    Node* parent = Node::Create("Parent");
    Node* first = tmpl->Instantiate(parent);
    Node* second = tmpl->Instantiate(parent);
    ASSERT_NE(first, second);
    for (Node* cat : {first, second}) {
        auto* root = cat->GetComponent<Probe>();
        Node* paw = cat->Find("Body/Paw");
        ASSERT_TRUE(root && paw);
        // With two instances of one template, a reference resolved just once would lead from the
        // second cat into the first. Each root must find its own Paw.
        EXPECT_EQ(root->target, paw);
        EXPECT_EQ(root->buddy, paw->GetComponent<Probe>());  // made later in tree order, still found
        EXPECT_EQ(paw->GetComponent<Probe>()->buddy, root);   // "" is the template's root
        // Both instances hold the very asset object that was loaded with the template, not a copy
        // of their own. The next line rules out that two null pointers compared equal.
        EXPECT_EQ(root->data, tmpl->Dependencies().at("Assets/AddressableAssets/Table/T.json"));
        ASSERT_TRUE(root->data);
        EXPECT_EQ(root->speed, 1.5);
    }
}

TEST_F(TemplateInstance, WakesOnlyAfterEveryFieldIsBoundAndOnlyWhenLive) {
    AddAsset("Table/T.json", "{}");
    AddAsset("Prefab/Cat.prefab", kCat);
    auto tmpl = LoadTemplate("Prefab/Cat.prefab");
    Node* sleeping = Node::Create("Sleeping");
    // Under an inactive parent the instance is built and bound, but nothing in it may wake yet.
    sleeping->SetActive(false);
    Node* cat = tmpl->Instantiate(sleeping);
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"bind:root", "bind:paw"}));
    journal_.lines.clear();
    sleeping->SetActive(true);
    // Waking goes node by node from the parent down, and each component gets its enable call
    // straight after its awake. Other overrides neither method and so leaves no entry.
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"awake:root", "enable:root", "awake:paw", "enable:paw"}));
    EXPECT_TRUE(cat->GetComponent<Probe>()->IsActiveAndEnabled());

    journal_.lines.clear();
    Node* live = tmpl->Instantiate(nullptr);  // a root of the active scene
    EXPECT_EQ(live->GetScene(), &E().scenes().ActiveScene());
    // Both bind entries come before the first awake, so a component may follow a reference to a
    // later node in its Awake and find that node's fields filled in.
    EXPECT_EQ(journal_.lines,
              (std::vector<std::string>{"bind:root", "bind:paw", "awake:root", "enable:root", "awake:paw", "enable:paw"}));
}

TEST_F(TemplateInstance, InactiveNodesAndDisabledComponentsStayQuiet) {
    AddAsset("Prefab/Quiet.prefab", R"({"children": [
        {"name": "Off", "active": false, "components": [{"type": "Probe", "fields": {"label": "off"}}]},
        {"name": "On", "components": [{"type": "Probe", "enabled": false, "fields": {"label": "disabled"}},
                                      {"type": "Probe", "fields": {"label": "on"}}]}]})");
    auto tmpl = LoadTemplate("Prefab/Quiet.prefab");
    Node* root = tmpl->Instantiate(Node::Create("Parent"));
    EXPECT_EQ(root->Name(), "Quiet");  // a root without a name takes the file's
    EXPECT_FALSE(root->Find("Off")->ActiveSelf());
    // A disabled component on an active node still gets Awake but no OnEnable. One on an inactive
    // node gets neither, so "off" appears just once, as a bind.
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"bind:off", "bind:disabled", "bind:on", "awake:disabled",
                                                        "awake:on", "enable:on"}));
}

TEST_F(TemplateInstance, FaultsAreLoggedWithFileAndPlaceAndTheRestIsMade) {
    // The faults fall into two groups. Unknown members, wrong types for node settings and a
    // component without a type are reported by the load; an unknown component type and bad field
    // values wait until an instance is made.
    AddAsset("Prefab/Faulty.prefab", R"({
      "components": [{"type": "Probe", "fields": {"label": "root", "speed": "fast", "target": "No/Such"}},
                     {"type": "Nonexistent"}],
      "colour": "red",
      "children": [{"name": "Kid", "scale": "big", "components": [{"fields": {}}, {"type": "Probe",
                    "fields": {"label": "kid", "buddy": {"node": "", "type": "Other"}}}]}]
    })");
    auto tmpl = LoadTemplate("Prefab/Faulty.prefab");
    const std::string file = "Assets/AddressableAssets/Prefab/Faulty.prefab: ";
    // Found while loading.
    EXPECT_TRUE(LoggedError(file + "/colour: unknown member 'colour'"));
    EXPECT_TRUE(LoggedError(file + "/children/0/scale: 'scale' should be"));
    EXPECT_TRUE(LoggedError(file + "/children/0/components/0: a component needs a 'type'"));

    Node* root = tmpl->Instantiate(Node::Create("Parent"));
    // The second instance exists for the count below: the unknown type is met twice but may be
    // logged once.
    tmpl->Instantiate(Node::Create("Parent2"));
    // Found while making instances: the unknown type once per template.
    EXPECT_TRUE(LoggedError(file + "/components/1: unknown component type 'Nonexistent'"));
    int unknown = 0;
    for (auto& l : Log().lines) unknown += l.text.find("'Nonexistent'") != std::string::npos;
    EXPECT_EQ(unknown, 1);
    EXPECT_TRUE(LoggedError(file + "/components/0/fields/speed: 'speed' should be a number"));
    EXPECT_TRUE(LoggedError(file + "/components/0/fields/target: no node at the path 'No/Such'"));
    // The index in the place is the position in the file. The typeless component 0 was skipped,
    // yet this one is still called components/1.
    EXPECT_TRUE(LoggedError(file + "/children/0/components/1/fields/buddy: the node '' has no Other component"));

    auto* probe = root->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    // "fast" isn't a number, so the binder receives its default, 1.5, and the fields after it are
    // still bound.
    EXPECT_EQ(probe->speed, 1.5);
    EXPECT_EQ(probe->target, nullptr);
    // The unknown component is left out altogether, so the root has its Probe and no placeholder.
    EXPECT_EQ(root->Components().size(), 1u);
    Node* kid = root->Find("Kid");
    ASSERT_TRUE(kid);
    // An unusable scale falls back to 1 on each axis, not to 0, which would make the node vanish.
    EXPECT_EQ(kid->LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(kid->GetComponent<Probe>()->label, "kid");
}

TEST_F(TemplateInstance, NumbersBeyondFloatAreHeldAtItsLimits) {
    // 1e300 and 1e39 both lie beyond FLT_MAX, about 3.4e38, and converting such a double to float
    // is undefined in C++. The values must therefore be clamped first, with their sign kept; the
    // ordinary 2 passes through unchanged.
    AddAsset("Prefab/Far.prefab", R"({"position": [1e300, -1e300, 2], "rotation": 1e39,
        "components": [{"type": "Probe", "fields": {"speed": 1e300}}]})");
    Node* root = LoadTemplate("Prefab/Far.prefab")->Instantiate(Node::Create("Parent"));
    EXPECT_EQ(root->LocalPosition(), (Vec3{FLT_MAX, -FLT_MAX, 2}));
    EXPECT_EQ(root->LocalRotation(), FLT_MAX);
    EXPECT_EQ(root->GetComponent<Probe>()->speed, 1e300);  // doubles stay doubles
}

TEST_F(TemplateInstance, ComponentReferencesFindRegisteredNamesAndTypeNames) {
    // Other comes first on the node and doesn't override TypeName, so the search for "Probe" has
    // to pass over it and reach the second component, which here is the one asking.
    AddAsset("Prefab/Refs.prefab", R"({"components": [
        {"type": "Other"},
        {"type": "Probe", "fields": {"label": "a", "buddy": {"node": "", "type": "Probe"}}}]})");
    auto tmpl = LoadTemplate("Prefab/Refs.prefab");
    Node* root = tmpl->Instantiate(Node::Create("Parent"));
    auto* probe = root->GetComponent<Probe>();
    EXPECT_EQ(probe->buddy, probe);
    EXPECT_FALSE(LoggedError("has no"));
}

}  // namespace
