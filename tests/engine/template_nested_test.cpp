// Templates inside templates and scenes: an instance is made from its own template (its fields
// bound against that template), takes the placement the enclosing file gives, and paths from
// the enclosing file reach into it.
#include <gtest/gtest.h>

#include <string>

#include "assets_fixture.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/assets/ContentScenes.h"
#include "engine/core/Scene.h"
#include "engine/task/Task.h"

namespace {

using namespace engine;

// Builds templates that contain other templates and checks how fields, placement and paths cross
// the border between the files. Pin is the one component used: its label tells which file an
// instance came from, and its target and buddy show where a path led. The fixture registers Pin
// with a binder, and the tests add the files, load the outer template or scene, and walk the
// finished tree. The last test nests templates that can't be used and expects an empty node in the
// place of each.
class Pin final : public Component {
public:
    std::string_view TypeName() const override { return "Pin"; }
    std::string label;
    Node* target = nullptr;
    Pin* buddy = nullptr;
};

// Its own position (5, 5) is unlike any that an enclosing file gives, so a test can tell whether a
// value was kept or replaced. "Arm" and "" are paths counted from this template's root.
constexpr const char* kHuman = R"({
  "name": "Human", "position": [5, 5], "active": true,
  "components": [{"type": "Pin", "fields": {"label": "human", "target": "Arm", "buddy": {"node": "Arm", "type": "Pin"}}}],
  "children": [{"name": "Arm", "position": [1, 0], "components": [{"type": "Pin", "fields": {"label": "arm", "target": ""}}]}]
})";

// The bath has an Arm of its own, so a path resolved against the wrong file shows.
constexpr const char* kBath = R"({
  "name": "Bath",
  "components": [{"type": "Pin", "fields": {"label": "bath", "target": "Seat/Human/Arm",
                                            "buddy": {"node": "Seat/Human", "type": "Pin"}}}],
  "children": [
    {"name": "Arm"},
    {"name": "Seat", "children": [
      {"template": {"asset": "Assets/AddressableAssets/Prefab/Human.prefab"}, "position": [0, -2],
       "children": [{"name": "Hat"}]}]},
    {"template": {"asset": "Assets/AddressableAssets/Prefab/Human.prefab"}, "name": "Spare", "active": false,
     "components": [{"type": "Pin", "fields": {"label": "extra", "target": "Seat"}}]}
  ]
})";

class TemplateNested : public testsupport::ContentTest {
protected:
    TemplateNested() {
        // Both references go through the FieldReader handed in for this component, so the file
        // that declares the component decides where its paths start.
        E().Service<ComponentRegistry>().Register<Pin>("Pin", [](Pin& p, const FieldReader& f) {
            p.label = f.Text("label");
            p.target = f.NodeRef("target");
            p.buddy = f.ComponentRefAs<Pin>("buddy");
        });
    }
    std::shared_ptr<NodeTemplate> LoadTemplate(const std::string& below) {
        auto task = Store().Load<NodeTemplate>(std::string(kRoot) + below);
        Await(task);
        return task.Result();
    }
    // Finds a Pin by label, because one node can carry several: Spare has "human" from its
    // template and "extra" from the enclosing file. A null node gives null, so a failed Find can
    // be passed straight in.
    static Pin* PinOf(Node* node, const std::string& label) {
        if (!node) return nullptr;
        for (auto& c : node->Components())
            if (auto* p = dynamic_cast<Pin*>(c.get()); p && p->label == label) return p;
        return nullptr;
    }
};

TEST_F(TemplateNested, AnInstanceIsBoundAgainstItsOwnTemplateAndPlacedByTheEnclosingOne) {
    AddAsset("Prefab/Human.prefab", kHuman);
    AddAsset("Prefab/Bath.prefab", kBath);
    // Just the outer template is asked for. Human has to be loaded along with it as a dependency,
    // or there would be nothing to build the two nested instances from.
    auto bathTemplate = LoadTemplate("Prefab/Bath.prefab");
    Node* bath = bathTemplate->Instantiate(Node::Create("World"));

    Node* human = bath->Find("Seat/Human");
    ASSERT_TRUE(human);
    // The enclosing file's (0, -2) replaces the template's (5, 5); the two are not added together.
    EXPECT_EQ(human->LocalPosition(), (Vec3{0, -2, 0}));  // given here
    EXPECT_TRUE(human->ActiveSelf());                     // kept from the template
    Pin* humanPin = PinOf(human, "human");
    ASSERT_TRUE(humanPin);
    EXPECT_EQ(humanPin->target, human->Find("Arm"));  // its own Arm, not the bath's
    EXPECT_NE(humanPin->target, bath->Find("Arm"));
    EXPECT_EQ(humanPin->buddy, PinOf(human->Find("Arm"), "arm"));
    EXPECT_EQ(PinOf(human->Find("Arm"), "arm")->target, human);  // "" is the instance's root
    EXPECT_TRUE(bath->Find("Seat/Human/Hat"));                    // children added to the instance

    // Paths of the enclosing template reach into the instance.
    Pin* bathPin = PinOf(bath, "bath");
    // The path starts at the bath and passes through an ordinary node into the instance, so it can
    // be resolved only once the nested tree has been built.
    EXPECT_EQ(bathPin->target, bath->Find("Seat/Human/Arm"));
    EXPECT_EQ(bathPin->buddy, humanPin);

    // A second instance in the same file: renamed, inactive, with a component bound here.
    Node* spare = bath->Find("Spare");
    ASSERT_TRUE(spare);
    EXPECT_FALSE(spare->ActiveSelf());
    // Spare has no "position" in the enclosing file, so the template's (5, 5) stays, with z filled
    // in as 0.
    EXPECT_EQ(spare->LocalPosition(), (Vec3{5, 5, 0}));
    // This component was added by the enclosing file, so "Seat" is looked up from the bath. Human
    // has no node of that name, and a lookup from there would fail.
    EXPECT_EQ(PinOf(spare, "extra")->target, bath->Find("Seat"));
    // The component from the template keeps its own starting point even though it sits on the same
    // node as "extra".
    EXPECT_EQ(PinOf(spare, "human")->target, spare->Find("Arm"));
    EXPECT_FALSE(LoggedError("Pin"));
}

TEST_F(TemplateNested, ScenePathsReachIntoNestedInstances) {
    AddAsset("Prefab/Human.prefab", kHuman);
    AddAsset("Prefab/Bath.prefab", kBath);
    AddFile("Scenes/BuildList.json", R"({"scenes": ["Boot", "Play"]})");
    AddFile("Scenes/Boot.scene", R"({"roots": []})");
    // A scene can have several roots, so its paths begin with the name of a root, here
    // "GameSystem". Paths in a template start below its single root and leave that name out.
    AddFile("Scenes/Play.scene", R"({"roots": [
      {"name": "GameSystem", "components": [{"type": "Pin", "fields": {"label": "root", "target": "GameSystem/Bath/Seat/Human/Arm"}}],
       "children": [{"template": {"asset": "Assets/AddressableAssets/Prefab/Bath.prefab"}, "position": [0, 1]}]}]})");
    Store();
    UseContentScenes(E());
    // Index 1 is "Play", the second name in the build list.
    auto task = E().scenes().LoadSceneAsync(1);
    Await(task);
    task.Result();
    // front() on an empty list is undefined, so an empty scene gives null here and fails at the
    // assertion below.
    Node* root = E().scenes().ActiveScene().Roots().empty() ? nullptr : E().scenes().ActiveScene().Roots().front();
    ASSERT_TRUE(root);
    Node* arm = root->Find("Bath/Seat/Human/Arm");
    ASSERT_TRUE(arm);
    // The path crosses two borders, from the scene into Bath and from Bath into Human.
    EXPECT_EQ(PinOf(root, "root")->target, arm);
    // Bath gives no position of its own; (0, 1) comes from the scene file.
    EXPECT_EQ(root->Find("Bath")->LocalPosition(), (Vec3{0, 1, 0}));
    EXPECT_TRUE(arm->ActiveInHierarchy());
}

TEST_F(TemplateNested, AMissingOrSelfNamingTemplateIsLoggedAndAnEmptyNodeTakesItsPlace) {
    // Three ways for a nested template to fail: it names the file it stands in, it names a file
    // that doesn't exist, or its value is a string where an object with "asset" is needed.
    AddAsset("Prefab/Loop.prefab", R"({"children": [
        {"template": {"asset": "Assets/AddressableAssets/Prefab/Loop.prefab"}, "name": "Again"},
        {"template": {"asset": "Assets/AddressableAssets/Prefab/Nowhere.prefab"}, "name": "Gone", "position": [3, 0]},
        {"template": "Prefab/Human.prefab", "name": "Bad"}]})");
    auto loop = LoadTemplate("Prefab/Loop.prefab");
    Node* root = loop->Instantiate(Node::Create("World"));
    const std::string file = "Assets/AddressableAssets/Prefab/Loop.prefab: ";
    // The dependency on itself has to be noticed during loading, since a load that waited for its
    // own end would never finish.
    EXPECT_TRUE(LoggedError("depends on itself"));
    EXPECT_TRUE(LoggedError(file + "/children/0: 'Assets/AddressableAssets/Prefab/Loop.prefab' is not a loaded template"));
    EXPECT_TRUE(LoggedError(file + "/children/1: 'Assets/AddressableAssets/Prefab/Nowhere.prefab' is not a loaded template"));
    EXPECT_TRUE(LoggedError(file + "/children/2/template: 'template' should be"));
    ASSERT_TRUE(root->Find("Again"));
    // The node that takes the template's place is empty. Building the template again inside itself
    // would recurse without end.
    EXPECT_EQ(root->Find("Again")->ChildCount(), 0u);
    ASSERT_TRUE(root->Find("Gone"));
    // The enclosing file's name and position still apply to the replacement node, so paths to it
    // and its place in the layout hold.
    EXPECT_EQ(root->Find("Gone")->LocalPosition(), (Vec3{3, 0, 0}));
    EXPECT_TRUE(root->Find("Bad"));
}

}  // namespace
