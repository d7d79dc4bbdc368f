// The real content root of this build: the catalog reads, and every text, data asset, template
// and scene in it decodes without a logged problem (with the engine's other kinds registered, as
// templates name atlases, clips and controllers).
#include <gtest/gtest.h>

#include <set>

#include "assets_fixture.h"
#include "engine/anim/AnimationAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioAssetKind.h"
#include "engine/render/RenderAssetKinds.h"

namespace {

using namespace engine;

class AssetsContent : public testsupport::ContentTest {};

TEST_F(AssetsContent, EveryCoreAssetOfTheBuildDecodes) {
    auto& store = E().Service<AssetStore>();
    store.SetContentRoot(std::filesystem::path(SUDSY_BINARY_DIR) / "content");
    RegisterRenderAssetKinds(store, [] { return 1.0f; });
    RegisterAudioAssetKind(store);
    RegisterAnimationAssetKinds(store);
    store.InitializeNow();
    ASSERT_EQ(Log().lines.size(), 0u) << Log().lines.front().text;
    const std::set<std::string> core = {"TextAsset", "DataAsset", "NodeTemplate", "SceneAsset"};
    std::vector<const ResourceLocation*> locations;
    for (const auto& locator : store.Locators())
        for (const auto& key : locator->Keys()) {
            std::vector<const ResourceLocation*> found;
            locator->Locate(key, found);
            for (auto* l : found)
                if (l->primaryKey == key && core.count(l->kind)) locations.push_back(l);
        }
    ASSERT_FALSE(locations.empty());
    auto task = store.LoadLocations(locations);
    Await(task, 600);
    EXPECT_EQ(FailureOf(task), "");
    for (const auto& line : Log().lines) ADD_FAILURE() << line.text;
}

}  // namespace
