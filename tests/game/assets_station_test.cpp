// The resource station: keys and addresses, its caches, group locations, template loads and
// instances, and the data tables parsed once per run.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "data_TestStores.h"
#include "engine/assets_fixture.h"
#include "engine/core/ComponentRegistry.h"
#include "game/assets/Particle.h"
#include "game/assets/ResourceStation.h"
#include "game/data/CatTable.h"
#include "game/data/ValueTable.h"

using namespace sudsy;

namespace {

// Exercises the resource station's static calls against a small content tree. A test adds its
// files with AddAsset and only then calls Store(), whose request counter shows whether a call
// reached the store or was answered from a cache. Tasks are driven to their end through Run, or
// through Await where a failure is expected. The station's pools are filled by loads or by hand
// with AddAssetToPool, and the log is checked beside the results because a failed lookup reports
// itself there. The expected counts rely on the station starting each test empty.
class StationTest : public testsupport::ContentTest {
protected:
    StationTest() { datatest::Install<datatest::MemoryStore>(E()); }

    template <class T>
    T Run(engine::Task<T> task) {
        // Result() throws what a failed task threw, so Run suits tasks that should succeed; the
        // failure tests call Await themselves and then inspect the task.
        Await(task);
        return task.Result();
    }
    bool LoggedExactly(engine::LogLevel level, std::string_view text) { return Log().Contains(level, text); }
};

TEST_F(StationTest, KeysUseTheGroupNameAndAddressesTheGroupPath) {
    // A key is group name, underscore and asset name. It carries no extension, so two files of a
    // group that differ only in extension share one key.
    EXPECT_EQ(ResourceStation::Key(eBundle::Table, "ValueTable"), "Table_ValueTable");
    EXPECT_EQ(ResourceStation::Address(eBundle::Table, "ValueTable", sFileExtension::Json),
              "Assets/AddressableAssets/Table/ValueTable.json");
    // A path does not identify its group: both atlas groups here map to Atlas/, and the Cat, Hand
    // and Bubble folders lie inside Animator's Animate/.
    const std::pair<eBundle, const char*> paths[] = {
        {eBundle::Game, "Prefab/Game/"},   {eBundle::UI, "Prefab/UI/"},
        {eBundle::Element, "Prefab/Element/"}, {eBundle::Particle, "Particle/"},
        {eBundle::Animator, "Animate/"},   {eBundle::Cat, "Animate/Cat/"},
        {eBundle::Hand, "Animate/Hand/"},  {eBundle::Bubble, "Animate/Bubble/"},
        {eBundle::CatAtlas, "Atlas/"},     {eBundle::LocalizationAtlas, "Atlas/"},
        {eBundle::Table, "Table/"},        {eBundle::ScriptableObject, "ScriptableObject/"},
        {eBundle::BGM, "Music/BGM/"},      {eBundle::Sound, "Music/Sound/"},
        {eBundle::Font, "Font/"},          {eBundle::TMFont, "TMProFont/"},
    };
    for (const auto& [group, path] : paths)
        EXPECT_EQ(ResourceStation::BundleFullPath(group), std::string("Assets/AddressableAssets/") + path);

    // The table's order is pinned position by position, so a group added, removed or moved in
    // dBundle() has to change here too.
    const eBundle order[] = {eBundle::Game,     eBundle::Animator,          eBundle::Cat,
                             eBundle::Hand,     eBundle::Bubble,            eBundle::UI,
                             eBundle::Element,  eBundle::Particle,          eBundle::CatAtlas,
                             eBundle::BackgroundAtlas, eBundle::HumanAtlas, eBundle::ResultSpriteAtlas,
                             eBundle::LocalizationAtlas, eBundle::Table,    eBundle::ScriptableObject,
                             eBundle::BGM,      eBundle::Sound,             eBundle::Font,
                             eBundle::TMFont};
    // Asserted rather than expected, so that the loop below cannot index past the end of a shorter
    // table.
    ASSERT_EQ(ResourceStation::dBundle().Size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(ResourceStation::dBundle().At(i).first, order[i]);
}

TEST_F(StationTest, GroupLocationsTakeInEverythingBelowTheGroupPath) {
    for (const char* file : {"Animate/HitResult.prefab", "Animate/Cat/Cat01.prefab", "Animate/Hand/Hand.prefab",
                             "Animate/Bubble/Bubble1.prefab", "Atlas/CatAtlas.spriteatlas",
                             "Atlas/HumanAtlas.spriteatlas", "Table/ValueTable.json"})
        AddAsset(file, "{}");
    Store();
    // Collected into a set, so the order in which locations are returned does not matter to the
    // checks.
    auto addresses = [](eBundle group) {
        std::set<std::string> set;
        for (const auto* l : ResourceStation::GetResourceLocations(group)) set.insert(l->primaryKey);
        return set;
    };
    const std::string root = "Assets/AddressableAssets/";
    // Locations are matched by path prefix: Cat01.prefab under Animate/Cat/ counts for Animator as
    // well as for Cat.
    const auto animator = addresses(eBundle::Animator);
    for (const char* file : {"Animate/HitResult.prefab", "Animate/Cat/Cat01.prefab", "Animate/Hand/Hand.prefab",
                             "Animate/Bubble/Bubble1.prefab"})
        EXPECT_TRUE(animator.count(root + file)) << file;
    EXPECT_FALSE(animator.count(root + "Table/ValueTable.json"));
    // The atlas groups share one folder, so asking for HumanAtlas also returns the cat's atlas.
    const auto human = addresses(eBundle::HumanAtlas);
    EXPECT_TRUE(human.count(root + "Atlas/CatAtlas.spriteatlas"));
    EXPECT_TRUE(human.count(root + "Atlas/HumanAtlas.spriteatlas"));
    // Compared as a whole set, which also rules out HitResult.prefab one folder up and the Hand
    // and Bubble files beside it.
    EXPECT_EQ(addresses(eBundle::Cat), (std::set<std::string>{root + "Animate/Cat/Cat01.prefab"}));
}

TEST_F(StationTest, CachesKeepTheFirstObjectUnderAKey) {
    auto first = std::make_shared<engine::TextAsset>("first");
    ResourceStation::AddAssetToPool("Table_X", first);
    ResourceStation::AddAssetToPool("Table_X", std::make_shared<engine::TextAsset>("second"));
    // Compares pointers: the second add under a taken key is dropped without a log line, and
    // holders of the first object keep sharing it with the pool.
    EXPECT_EQ(ResourceStation::GetAssetFromPool<engine::TextAsset>("Table_X"), first);
    EXPECT_TRUE(Log().lines.empty());

    EXPECT_EQ(ResourceStation::GetAssetFromPool<engine::NodeTemplate>("Table_X"), nullptr);  // other kind
    EXPECT_TRUE(Log().lines.empty());
    // A key with no entry is logged as an error, while an entry of another kind, as above, gives
    // null silently.
    EXPECT_EQ(ResourceStation::GetAssetFromPool<engine::TextAsset>("Table_Y"), nullptr);
    EXPECT_TRUE(LoggedExactly(engine::LogLevel::Error, "key = Table_Y  is NOT EXIST!!!"));
}

TEST_F(StationTest, CheckNeedsTemplatesAndAssets) {
    ResourceStation& station = ResourceStation::Instance();
    AddAsset("Prefab/Game/Thing.prefab", R"({"name": "Thing"})");
    Store();
    // Without a type argument LoadAsset fills the prefabs, not the assets, so Check still finds
    // one of its two pools empty.
    Run(ResourceStation::LoadAsset(eBundle::Game, "Thing", ".prefab"));
    EXPECT_FALSE(station.Check());
    EXPECT_TRUE(LoggedExactly(engine::LogLevel::Error, "assets.Count = 0, prefabs.Count = 1,  @tables.Count = 0"));
    ResourceStation::AddAssetToPool("Table_X", std::make_shared<engine::TextAsset>("{}"));
    // Drops the error of the failed Check, so the empty log below speaks for the second Check
    // alone.
    Log().lines.clear();
    // The tables are still at 0 here: their count appears in the message but does not decide the
    // result.
    EXPECT_TRUE(station.Check());
    EXPECT_TRUE(Log().lines.empty());
}

TEST_F(StationTest, TemplatesLoadCacheAndInstantiateUnderTheParent) {
    AddAsset("Prefab/Game/Thing.prefab", R"({"name": "Thing", "position": [1, 2, 0], "children": [{"name": "Child"}]})");
    auto& store = Store();
    engine::Node* parent = engine::Node::Create("Parent");
    parent->SetLocalPosition({10, 0, 0});

    engine::Node* a = Run(ResourceStation::LoadGameObject(eBundle::Game, "Thing", parent));
    engine::Node* b = Run(ResourceStation::LoadGameObject(eBundle::Game, "Thing", parent));
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Parent(), parent);
    // The template's position is kept as local to the parent: local x 1 under a parent at x 10
    // gives world x 11.
    EXPECT_EQ(a->LocalPosition().x, 1);
    EXPECT_EQ(a->Position().x, 11);
    EXPECT_NE(a->Find("Child"), nullptr);
    EXPECT_EQ(store.GetStats().requests, 1u);  // the second instance came from the cache

    // LoadGameObject has already cached the template under Game_Thing, so this load finds it there
    // and the counter stays at 1.
    auto cached = Run(ResourceStation::LoadAsset(eBundle::Game, "Thing", ".prefab"));
    EXPECT_EQ(cached, ResourceStation::GetPrefabFromPool(eBundle::Game, "Thing"));
    EXPECT_EQ(store.GetStats().requests, 1u);
    Run(ResourceStation::Load(eBundle::Game, "Thing", ".prefab"));  // Load always asks the store
    EXPECT_EQ(store.GetStats().requests, 2u);
    // The template fetched by Load does not replace the cached one, so the pool still returns the
    // earlier pointer.
    EXPECT_EQ(ResourceStation::GetPrefabFromPool(eBundle::Game, "Thing"), cached);
}

TEST_F(StationTest, TypedInstancesArePlacedInTheWorldAndListsLoadInOrder) {
    AddAsset("Particle/Puff.prefab", R"({"name": "Puff", "position": [5, 5, 0], "components": [{"type": "Particle"}]})");
    AddAsset("Table/A.json", "1");
    AddAsset("Table/B.json", "2");
    Store();
    // The prefab names its component by this string, so the type must be registered before the
    // template is instantiated.
    E().Service<engine::ComponentRegistry>().Register<Particle>("Particle");
    engine::Node* parent = engine::Node::Create("Parent");
    parent->SetLocalPosition({100, 0, 0});
    parent->SetLocalRotation(30);

    Particle* atOrigin = Run(ResourceStation::Load<Particle>(eBundle::Particle, "Puff", ".prefab", parent));
    ASSERT_NE(atOrigin, nullptr);
    // With no position or rotation given, the instance stands at the world origin, unturned.
    // Neither the template's (5, 5) nor the parent's x of 100 and 30 degree turn shows in the
    // result.
    EXPECT_NEAR(atOrigin->GetNode().Position().x, 0, 1e-4);
    EXPECT_NEAR(atOrigin->GetNode().Rotation(), 0, 1e-4);
    Particle* placed = Run(ResourceStation::Load<Particle>(eBundle::Particle, "Puff", ".prefab", parent, {3, 4, 9}, 45));
    EXPECT_NEAR(placed->GetNode().Position().x, 3, 1e-4);
    EXPECT_NEAR(placed->GetNode().Position().y, 4, 1e-4);
    // The z of 9 that was asked for is not taken over; the instance stays in the plane at z 0.
    EXPECT_NEAR(placed->GetNode().Position().z, 0, 1e-4);
    EXPECT_NEAR(placed->GetNode().Rotation(), 45, 1e-3);
    EXPECT_EQ(placed->GetNode().Parent(), parent);

    // Names and extensions pair up by index, and results follow the order asked for: B.json,
    // holding "2", comes first although A.json was added first.
    auto texts = Run(ResourceStation::LoadAssets<engine::TextAsset>(eBundle::Table, {"B", "A"}, {".json", ".json"}));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Text(), "2");
    EXPECT_EQ(texts[1]->Text(), "1");
}

TEST_F(StationTest, AnInstanceIsNotMadeUnderAParentDestroyedDuringTheLoad) {
    AddAsset("Prefab/Game/Thing.prefab", R"({"name": "Thing"})");
    Store();
    engine::Node* parent = engine::Node::Create("Parent");
    // Asked inside a frame, the load completes in the next one; the parent goes at this one's end.
    std::optional<engine::Task<engine::Node*>> task;
    [[maybe_unused]] auto ask = E().scheduler().After(engine::Clock::Game, 0, [&] {
        // The parent is still alive when the load is asked for, so the failure has to come from a
        // look at the parent once the load has finished.
        task.emplace(ResourceStation::LoadGameObject(eBundle::Game, "Thing", parent));
        engine::Destroy(parent);
    });
    // The task is empty until the callback has run, hence the test before IsDone(). The assert
    // keeps the next line from reading an empty optional.
    ASSERT_TRUE(FramesUntil([&] { return task && task->IsDone(); }, 10));
    EXPECT_NE(FailureOf(*task).find("parent was destroyed"), std::string::npos);
}

TEST_F(StationTest, TheSameTableTypeIsParsedOnceAndShared) {
    AddAsset("Table/ValueTable.json", R"({"Common": {"Hit_Normal": 9}})");
    auto& store = Store();
    // No name is passed: the table type itself leads to the key and the file, here
    // Table/ValueTable.json.
    auto first = Run(ResourceStation::LoadJson<ValueTable>());
    auto second = Run(ResourceStation::LoadJson<ValueTable>());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Hit_Normal(), 9);
    EXPECT_EQ(store.GetStats().requests, 1u);
    EXPECT_EQ(ResourceStation::Instance().AssetCount(), 0u);  // the text is not kept as an asset
    EXPECT_EQ(ResourceStation::Instance().TableCount(), 1u);
}

TEST_F(StationTest, APreloadedTableTextIsParsedWithoutTheStore) {
    auto& store = Store();
    // The key has to be the one LoadJson builds for the type, Table_CatTable. No such file was
    // added, so the value 4 can only come from this text.
    ResourceStation::AddAssetToPool("Table_CatTable", std::make_shared<engine::TextAsset>(R"({"Cat01": {"GetCondition": 4}})"));
    auto cats = Run(ResourceStation::LoadJson<CatTable>());
    EXPECT_EQ(cats->GetCondition("Cat01"), 4);
    EXPECT_EQ(store.GetStats().requests, 0u);
}

TEST_F(StationTest, ABrokenTableFailsNamesItsFileAndIsNotCached) {
    AddAsset("Table/ValueTable.json", R"({"Common": {"Hit_Normal": "lots"}})");
    Store();
    // The second round shows that a failed parse leaves nothing behind: it fails in the same way
    // instead of returning a half-read table.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto task = ResourceStation::LoadJson<ValueTable>();
        Await(task);
        EXPECT_THROW(task.Result(), TableError);
    }
    EXPECT_EQ(ResourceStation::Instance().TableCount(), 0u);
    // The message leads a content editor to the spot: file address, record and field. Here the
    // field holds a string where a number is expected.
    EXPECT_TRUE(LoggedError("Assets/AddressableAssets/Table/ValueTable.json: record \"Common\", field \"Hit_Normal\""));
    auto missing = ResourceStation::LoadJson<CatTable>();  // no such file
    Await(missing);
    EXPECT_NE(FailureOf(missing).find("Assets/AddressableAssets/Table/CatTable.json"), std::string::npos);
}

TEST_F(StationTest, LoadAssetOfAnotherKindUnderTheKeyLoadsAfreshAndKeepsTheOldEntry) {
    AddAsset("Table/Notes.json", R"({"a": 1})");
    AddAsset("Table/Notes2.json", R"({"b": 2})");
    auto& store = Store();
    // A template is put under the very key that the text load below looks up, so the lookup finds
    // an entry of the wrong kind.
    auto old = std::make_shared<engine::NodeTemplate>(engine::NodeTree{});
    ResourceStation::AddAssetToPool("Table_Notes", old);
    auto text = Run(ResourceStation::LoadAsset<engine::TextAsset>(eBundle::Table, "Notes", ".json"));
    EXPECT_EQ(text->Text(), R"({"a": 1})");
    EXPECT_EQ(store.GetStats().requests, 1u);
    EXPECT_FALSE(LoggedError("NOT EXIST"));
    // The first entry under a key stays, so the freshly loaded text goes to its caller without
    // displacing the template.
    EXPECT_EQ(ResourceStation::GetAssetFromPool<engine::NodeTemplate>("Table_Notes"), old);

    // A first load of an asset no preload cached says so once, then is cached.
    auto a = Run(ResourceStation::LoadAsset<engine::TextAsset>(eBundle::Table, "Notes2", ".json"));
    auto b = Run(ResourceStation::LoadAsset<engine::TextAsset>(eBundle::Table, "Notes2", ".json"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(datatest::LinesWith(Log(), "key = Table_Notes2  is NOT EXIST!!!"), 1);
    // One request for Notes and one for Notes2; the second Notes2 load was answered from the pool.
    EXPECT_EQ(store.GetStats().requests, 2u);
}

TEST_F(StationTest, GroupPreloadsCacheUnderTheRequestedGroupsName) {
    AddAsset("Prefab/Game/Thing.prefab", R"({"name": "Thing"})");
    AddAsset("Prefab/Game/Readme.json", R"({})");
    AddAsset("Table/ValueTable.json", R"({"Common": {}})");
    AddAsset("Table/CatTable.json", R"({})");
    Store();
    // Both preloads are started before either is awaited, so they may overlap and must not disturb
    // each other's pool.
    auto prefabs = ResourceStation::asyncPreLoadAllPrefab(eBundle::Game);
    auto texts = ResourceStation::asyncPreLoadAllAsset<engine::TextAsset>(eBundle::Table);
    Await(prefabs);
    Await(texts);
    EXPECT_NE(ResourceStation::GetPrefabFromPool("Game_Thing"), nullptr);
    EXPECT_EQ(ResourceStation::GetPrefabFromPool("Game_Readme"), nullptr);  // an empty entry
    // Thing and Readme both count, although Readme is no template. A key in the pool does not
    // promise an object, so callers must test for null.
    EXPECT_EQ(ResourceStation::Instance().PrefabCount(), 2u);
    EXPECT_NE(ResourceStation::GetAssetFromPool<engine::TextAsset>("Table_ValueTable"), nullptr);
    EXPECT_NE(ResourceStation::GetAssetFromPool<engine::TextAsset>("Table_CatTable"), nullptr);
}

}  // namespace
