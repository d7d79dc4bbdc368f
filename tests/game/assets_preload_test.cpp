// Preloading every group at start-up, the preloaded flag and its check, and sprites by name.
#include <gtest/gtest.h>

#include "data_TestStores.h"
#include "engine/assets_fixture.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/render/SpriteAtlas.h"
#include "game/assets/AtlasStation.h"
#include "game/assets/PreLoadSystem.h"
#include "game/assets/ResourceStation.h"

using namespace sudsy;

namespace {

// Preloads small, made-up content and checks what lands in the caches, when the preloaded flag
// rises and how sprites are found afterwards. A test writes its assets, opens the store and then
// calls Preload on the loader component, which works over the following frames. The flag and the
// count of started groups are static, so they are read without the loader. A round with no
// addresses is repeated, while one that fails to load stops.
constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="#ff8800"/></svg>)";

class PreloadTest : public testsupport::ContentTest {
protected:
    PreloadTest() {
        datatest::Install<datatest::MemoryStore>(E());
        // The render asset kinds are registered before loading starts, so that the store can load
        // the atlas files.
        engine::RegisterRenderAssetKinds(E().Service<engine::AssetStore>(), [] { return 1.0f; });
        loader = &engine::Node::Create("Loader")->AddComponent<PreLoadSystem>();
    }
    // One asset of each sort: a prefab, a table and an atlas with its source image. Tests call it
    // themselves, as one of them needs the content to be absent.
    void AddGame() {
        AddAsset("Prefab/Game/Thing.prefab", R"({"name": "Thing"})");
        AddAsset("Table/ValueTable.json", R"({"Common": {}})");
        AddAsset("Atlas/Cat01.svg", kSvg);
        AddAsset("Atlas/ResultSpriteAtlas.spriteatlas", R"({"sprites": [{"name": "Cat01", "source": "Cat01.svg"}]})");
    }
    bool Preloaded(int limit = 120) { return FramesUntil([] { return PreLoadSystem::Preloaded(); }, limit); }
    PreLoadSystem* loader = nullptr;
};

TEST_F(PreloadTest, OneRoundOfEighteenGroupsFillsTheCachesAndRaisesTheFlag) {
    AddGame();
    Store();
    EXPECT_FALSE(PreLoadSystem::Preloaded());
    loader->Preload();
    ASSERT_TRUE(Preloaded());
    EXPECT_EQ(PreLoadSystem::GroupPreloadsStarted(), 18);
    // Cache keys join the group and the asset name, so Thing in the Game group becomes Game_Thing.
    EXPECT_NE(ResourceStation::GetPrefabFromPool("Game_Thing"), nullptr);
    EXPECT_NE(ResourceStation::GetAssetFromPool<engine::TextAsset>("Table_ValueTable"), nullptr);
    // Every atlas group takes in every atlas of the shared folder, each under its own name.
    EXPECT_NE(ResourceStation::GetAssetFromPool<engine::SpriteAtlas>("ResultSpriteAtlas_ResultSpriteAtlas"), nullptr);
    EXPECT_NE(ResourceStation::GetAssetFromPool<engine::SpriteAtlas>("CatAtlas_ResultSpriteAtlas"), nullptr);
    EXPECT_EQ(ResourceStation::GetPrefabFromPool("Animator_Thing"), nullptr);  // never preloaded
    // Half a second more must not start a second round once the flag is up.
    Frames(30);
    EXPECT_EQ(PreLoadSystem::GroupPreloadsStarted(), 18);
}

TEST_F(PreloadTest, ARoundThatFindsNoAddressesIsFollowedByAnother) {
    AddGame();
    Store();
    // A store whose catalog arrives only after the first round has looked.
    auto& store = E().Service<engine::AssetStore>();
    // An empty folder gives the first round no addresses to load.
    store.SetContentRoot(content_.Path() / "nothing-here");
    store.InitializeNow();
    loader->Preload();
    // One round starts 18 groups, so a count above 18 proves that a second round has begun.
    ASSERT_TRUE(FramesUntil([] { return PreLoadSystem::GroupPreloadsStarted() > 18; }, 60));
    EXPECT_FALSE(PreLoadSystem::Preloaded());
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "assets.Count = 0, prefabs.Count = 0,  @tables.Count = 0"));

    // Once the real content is in place the running loader finishes by itself; Preload is not
    // called again.
    store.SetContentRoot(content_.Path());
    store.InitializeNow();
    ASSERT_TRUE(Preloaded());
}

TEST_F(PreloadTest, AGroupThatCannotLoadLeavesTheFlagDownAndStops) {
    AddGame();
    // The atlas names an image that is never written, so its address is found but its load fails.
    AddAsset("Atlas/Broken.spriteatlas", R"({"sprites": [{"name": "X", "source": "Missing.svg"}]})");
    Store();
    loader->Preload();
    Frames(60);
    EXPECT_FALSE(PreLoadSystem::Preloaded());
    // The count stays at 18: unlike an empty round, a failed load is not tried again.
    EXPECT_EQ(PreLoadSystem::GroupPreloadsStarted(), 18);
    EXPECT_TRUE(LoggedError("Preload failed"));
}

TEST_F(PreloadTest, SpritesAfterPreloadComeFromTheCache) {
    AddGame();
    auto& store = Store();
    loader->Preload();
    ASSERT_TRUE(Preloaded());
    // Taken after the preload, so a later rise would mean that a sprite lookup went to the store.
    const size_t before = store.GetStats().requests;
    auto sprite = AtlasStation::Instance().GetSprite(eBundle::ResultSpriteAtlas, "Cat01");
    Await(sprite);
    ASSERT_NE(sprite.Result(), nullptr);
    EXPECT_EQ(sprite.Result()->name, "Cat01");
    // An unknown sprite in a known atlas gives null, and does so without a new request.
    auto missing = AtlasStation::Instance().GetSprite(eBundle::ResultSpriteAtlas, "Cat99");
    Await(missing);
    EXPECT_EQ(missing.Result(), nullptr);
    EXPECT_EQ(store.GetStats().requests, before);
}

// AddGame is not called, so there is no atlas to find. The task still finishes, with null, and the
// error names both the atlas and the sprite.
TEST_F(PreloadTest, ASpriteOfAnAtlasThatDoesNotExistIsNone) {
    Store();
    auto sprite = AtlasStation::Instance().GetSprite(eBundle::HumanAtlas, "Hand");
    Await(sprite);
    EXPECT_EQ(sprite.Result(), nullptr);
    EXPECT_TRUE(LoggedError("Atlas HumanAtlas for sprite Hand"));
}

}  // namespace
