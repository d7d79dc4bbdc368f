// Scenes from content: LoadSceneAsync builds the build list's scene file into the new scene,
// with the three scene events, and nodes marked to survive keep living.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets_fixture.h"
#include "engine/assets/ContentScenes.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"

namespace {

using namespace engine;

// Loads scenes by their index in the build list and compares one common record of what happened.
// Marker writes its awake and destroy calls through this pointer, and the fixture's handlers for
// the three scene events write to the same list, so a test can check the order between components
// and scenes. The tests put the build list and scene files in place, call UseContentScenes to
// connect them, and then load. Missing or broken files must end in an empty scene or an empty
// build list with a logged error.
std::vector<std::string>* g_events = nullptr;

class Marker final : public Component {
public:
    std::string_view TypeName() const override { return "Marker"; }
    void Awake() override { Say("awake"); }
    void OnDestroy() override { Say("destroy"); }
    // Writes entries such as "destroy:logo". The null test matters for Markers destroyed after the
    // fixture's destructor has cleared the pointer.
    void Say(const std::string& what) {
        if (g_events) g_events->push_back(what + ":" + label);
    }
    std::string label;
    Marker* partner = nullptr;
};

// Points g_events at its own list before any Marker exists and registers the Marker type and the
// event handlers. The handlers capture the fixture, so no scene may be loaded or unloaded through
// them once it is gone.
class TemplateScene : public testsupport::ContentTest {
protected:
    TemplateScene() {
        g_events = &events_;
        E().Service<ComponentRegistry>().Register<Marker>("Marker", [](Marker& m, const FieldReader& f) {
            m.label = f.Text("label");
            m.partner = f.ComponentRefAs<Marker>("partner");
        });
        auto& scenes = E().scenes();
        scenes.sceneUnloaded.Add([this](Scene& s) { events_.push_back("unloaded:" + s.Name()); });
        // Notes both scenes as "active:Boot>Play", the old name first.
        scenes.activeSceneChanged.Add(
            [this](Scene& from, Scene& to) { events_.push_back("active:" + from.Name() + ">" + to.Name()); });
        scenes.sceneLoaded.Add([this](Scene& s, LoadSceneMode) { events_.push_back("loaded:" + s.Name()); });
    }
    ~TemplateScene() override { g_events = nullptr; }

    // Waits for the load to end, so on return the scene is active and its events are in the list.
    void Load(int index) {
        auto task = E().scenes().LoadSceneAsync(index);
        Await(task);
        task.Result();
    }

    std::vector<std::string> events_;
};

TEST_F(TemplateScene, LoadingAnIndexBuildsItsSceneFileAndKeepsPersistentNodes) {
    AddFile("Scenes/BuildList.json", R"({"scenes": ["Boot", "Play"]})");
    AddFile("Scenes/Boot.scene", R"({"roots": [{"name": "Loader", "components": [{"type": "Marker", "fields": {"label": "loader"}}]},
                                              {"name": "Logo", "components": [{"type": "Marker", "fields": {"label": "logo"}}]}]})");
    AddFile("Scenes/Play.scene", R"({"roots": [
        {"name": "Canvas", "children": [{"name": "Button", "components": [{"type": "Marker", "fields": {"label": "button"}}]}]},
        {"name": "Game", "components": [{"type": "Marker", "fields": {"label": "game",
                                          "partner": {"node": "Canvas/Button", "type": "Marker"}}}]}]})");
    Store();
    UseContentScenes(E());
    // UseContentScenes reads the list at once, so the names are there before any scene is loaded,
    // and the file has to exist by then.
    EXPECT_EQ(E().scenes().BuildList(), (std::vector<std::string>{"Boot", "Play"}));

    Load(0);
    Scene& boot = E().scenes().ActiveScene();
    EXPECT_EQ(boot.Name(), "Boot");
    ASSERT_EQ(boot.RootCount(), 2u);
    Node* loader = boot.Root(0);
    EXPECT_EQ(loader->Name(), "Loader");
    // Moves the loader out of Boot into the persistent scene, so the next load destroys Logo
    // alone.
    DontDestroyOnLoad(loader);
    // Drops what the load of Boot recorded, so the list below covers the change to Play and
    // nothing else.
    events_.clear();

    Load(1);
    // The old scene is finished first: its components are destroyed, it is reported unloaded, and
    // the active scene changes. Only then do the new components wake, in tree order, and "loaded"
    // comes last, so a handler for it finds them awake. There is no "destroy:loader".
    EXPECT_EQ(events_, (std::vector<std::string>{"destroy:logo", "unloaded:Boot", "active:Boot>Play",
                                                 "awake:button", "awake:game", "loaded:Play"}));
    // Fetched anew, because boot refers to the scene that has just been unloaded.
    Scene& play = E().scenes().ActiveScene();
    ASSERT_EQ(play.RootCount(), 2u);
    EXPECT_EQ(play.Root(0)->Name(), "Canvas");
    auto* game = play.Root(1)->GetComponent<Marker>();
    ASSERT_TRUE(game);
    // The partner sits under another root, and its path names that root first: "Canvas/Button".
    EXPECT_EQ(game->partner, play.Root(0)->Find("Button")->GetComponent<Marker>());
    // The persistent loader lives on, still awake and never destroyed.
    ASSERT_EQ(E().scenes().PersistentScene().RootCount(), 1u);
    EXPECT_EQ(E().scenes().PersistentScene().Root(0), loader);
    EXPECT_TRUE(loader->GetComponent<Marker>()->IsActiveAndEnabled());
}

TEST_F(TemplateScene, AMissingSceneFileLoadsEmptyAndSaysSo) {
    // "Lost" is listed but gets no scene file, so the build list is fine and the fault appears
    // when the scene is loaded.
    AddFile("Scenes/BuildList.json", R"({"scenes": ["Boot", "Lost"]})");
    Store();
    UseContentScenes(E());
    Load(1);
    EXPECT_EQ(E().scenes().ActiveScene().Name(), "Lost");
    EXPECT_EQ(E().scenes().ActiveScene().RootCount(), 0u);
    // The scene change runs in full even without content, so code that waits for "loaded" is still
    // called. "Untitled" is the scene that was active before the first load.
    EXPECT_EQ(events_, (std::vector<std::string>{"unloaded:Untitled", "active:Untitled>Lost", "loaded:Lost"}));
    EXPECT_TRUE(LoggedError("The scene 'Lost' loads empty"));
    EXPECT_TRUE(LoggedError("Scenes/Lost.scene"));
}

TEST_F(TemplateScene, ABrokenBuildListIsLoggedAndLeftEmpty) {
    // A null text means that no file is written. That case has to stay first, since the file added
    // by a later case would still be there. Broken JSON is reported by byte, and a wrong value or
    // a missing member by its place in the document. The name with "../" is refused, as it would
    // lead out of the scene folder.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "Scenes/BuildList.json"},
        {"{\"scenes\": [", "Scenes/BuildList.json: byte"},
        {R"({"scenes": ["../Escape"]})", "Scenes/BuildList.json: /scenes/0"},
        {R"({"levels": []})", "Scenes/BuildList.json: /scenes"},
    };
    for (auto [text, message] : cases) {
        if (text) AddFile("Scenes/BuildList.json", text);
        Store();
        // A name is put in beforehand so that an empty list afterwards shows that UseContentScenes
        // cleared it, and not that it was empty from the start.
        E().scenes().SetBuildList({"Stale"});
        UseContentScenes(E());
        EXPECT_TRUE(E().scenes().BuildList().empty()) << message;
        EXPECT_TRUE(LoggedError(message)) << message;
    }
}

}  // namespace
