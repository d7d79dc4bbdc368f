// The start-up loader: its log lines on the frames of its boot order, the progress bar, and a
// preload that cannot finish named on the loading screen and in the log once.
#include <gtest/gtest.h>

#include "data_TestStores.h"
#include "engine/assets/ContentScenes.h"
#include "engine/assets_fixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/assets/PreLoadSystem.h"

using namespace sudsy;

namespace {

// Boots a small in-memory project and watches the loader through its log and its scene nodes. The
// fixture registers the component and asset types, then supplies a build list, a start-up scene,
// an empty second scene and one asset for each thing to preload. Boot loads scene 0, the first
// name in the build list, and the tests then step frames until a condition holds. What they check
// comes from the captured log lines, each with its frame number, and from the active Slider and
// Text components.
constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="#ff8800"/></svg>)";

class LoaderTest : public testsupport::ContentTest {
protected:
    LoaderTest() {
        // The store starts empty, so no saved preference can steer the boot; the first test
        // expects the EN language line on that basis.
        datatest::Install<datatest::MemoryStore>(E());
        auto& registry = E().Service<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        engine::RegisterRenderAssetKinds(E().Service<engine::AssetStore>(), [] { return 1.0f; });
        AddFile("Scenes/BuildList.json", R"({"scenes": ["Startup", "Game"]})");
        // The Stall node starts inactive, so a search for an active Text finds nothing until the
        // loader shows its message. The stall limit is 2 seconds.
        AddFile("Scenes/Startup.scene", R"({"roots": [{"name": "SceneLoader", "components": [
            {"type": "Canvas"}, {"type": "CanvasScaler"},
            {"type": "SceneLoaderAsync", "fields": {"progressBar": {"node": "SceneLoader/Bar", "type": "Slider"},
              "stallText": {"node": "SceneLoader/Stall", "type": "Text"}, "stallSeconds": 2,
              "logo_EN": "SceneLoader/EN", "logo_CH": "SceneLoader/CH", "logo_JP": "SceneLoader/JP"}},
            {"type": "PreLoadSystem"}],
          "children": [{"name": "Bar", "rect": {}, "components": [{"type": "Slider"}]},
                       {"name": "EN"}, {"name": "CH"}, {"name": "JP"},
                       {"name": "Stall", "active": false, "rect": {}, "components": [{"type": "Text"}]}]}]})");
        AddFile("Scenes/Game.scene", R"({"roots": []})");
        AddAsset("Prefab/Game/Thing.prefab", R"({"name": "Thing"})");
        AddAsset("Table/ValueTable.json", R"({"Common": {}})");
        AddAsset("Atlas/Cat01.svg", kSvg);
        AddAsset("Atlas/ResultSpriteAtlas.spriteatlas", R"({"sprites": [{"name": "Cat01", "source": "Cat01.svg"}]})");
    }
    void Boot() {
        Store();
        engine::UseContentScenes(E());
        E().scenes().LoadSceneAsync(0);
    }
    // Gives the frame of the first line that matches the whole text, or -1 when there is none.
    int64_t FrameOf(std::string_view text) {
        for (const auto& l : Log().lines)
            if (l.text == text) return l.frame;
        return -1;
    }
    // Counts lines, not occurrences: a line holding the text twice adds 1.
    int Count(std::string_view part) {
        int n = 0;
        for (const auto& l : Log().lines) n += l.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(LoaderTest, BootStepsRunOnConsecutiveFramesAndTheBarFills) {
    Boot();
    ASSERT_TRUE(FramesUntil([] { return PreLoadSystem::Preloaded(); }, 300)) << [this] {
        std::string all;
        for (const auto& l : Log().lines) all += std::to_string(l.frame) + " " + l.text + "\n";
        return all;
    }();
    const int64_t created = FrameOf("LanguageNow: EN");
    // Without this check a missing line would give -1, and the checks below would look for frame
    // 3.
    ASSERT_GE(created, 0);
    // Created, then frames 0..3 of the routine: the ads and the player data on frame 3.
    EXPECT_EQ(FrameOf("AdsSystem.Instance.Initialize()"), created + 4);
    EXPECT_EQ(FrameOf("PlayerDataSystem.Instance.Init()"), created + 4);
    Frames(2);
    auto* bar = E().scenes().FindFirstActive<engine::Slider>();
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    EXPECT_EQ(Count("Loading has stopped"), 0);
}

TEST_F(LoaderTest, APreloadThatCannotFinishIsNamedOnScreenAndLoggedOnce) {
    // Missing.svg is never added, so this atlas cannot be completed, while the table from the
    // fixture still can.
    AddAsset("Atlas/Broken.spriteatlas", R"({"sprites": [{"name": "X", "source": "Missing.svg"}]})");
    Boot();
    ASSERT_TRUE(FramesUntil([this] { return Count("Loading has stopped") > 0; }, 60 * 5));
    Frames(60 * 5);  // the loading screen goes on answering, and says it once
    EXPECT_FALSE(PreLoadSystem::Preloaded());
    EXPECT_EQ(Count("Loading has stopped"), 1);
    auto* text = E().scenes().FindFirstActive<engine::Text>();
    ASSERT_TRUE(text) << "the message is not on screen";
    EXPECT_NE(text->GetText().find("CatAtlas"), std::string::npos) << text->GetText();
    EXPECT_EQ(text->GetText().find("Table"), std::string::npos) << "a finished group is not named: " << text->GetText();
}

}  // namespace
