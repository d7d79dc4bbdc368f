/*
 * Turns a group and a name into an address in the asset store and a key in the station's caches. A
 * single template load looks under the key first and on a miss loads from the address and caches
 * the result. A group preload works the other way round: it searches the store's locators for the
 * group's folder and caches what it finds under the same kind of key, so later single loads need
 * no loading. Tables are parsed from text, taken from the asset cache when it is there.
 */
#include "game/assets/ResourceStation.h"

#include "engine/assets/Asset.h"
#include "engine/text/Font.h"

namespace sudsy {

namespace {

engine::OrderedMap<eBundle, std::string> BuildBundles() {
    // Each path ends in a slash because Address puts the file name straight after it.
    const std::string root(ResourceStation::AddressableAssetsPath);
    engine::OrderedMap<eBundle, std::string> paths;
    paths.Insert(eBundle::Game, root + "Prefab/Game/");
    // This is the parent of the next three folders. GetResourceLocations matches by substring, so
    // asking for Animator also finds what lies under Cat, Hand and Bubble.
    paths.Insert(eBundle::Animator, root + "Animate/");
    paths.Insert(eBundle::Cat, root + "Animate/Cat/");
    paths.Insert(eBundle::Hand, root + "Animate/Hand/");
    paths.Insert(eBundle::Bubble, root + "Animate/Bubble/");
    paths.Insert(eBundle::UI, root + "Prefab/UI/");
    paths.Insert(eBundle::Element, root + "Prefab/Element/");
    paths.Insert(eBundle::Particle, root + "Particle/");
    // The atlas groups share one folder, so a search for any of them finds the same locations;
    // only their cache keys differ.
    for (eBundle atlas : {eBundle::CatAtlas, eBundle::BackgroundAtlas, eBundle::HumanAtlas, eBundle::ResultSpriteAtlas,
                          eBundle::LocalizationAtlas})
        paths.Insert(atlas, root + "Atlas/");
    paths.Insert(eBundle::Table, root + "Table/");
    paths.Insert(eBundle::ScriptableObject, root + "ScriptableObject/");
    paths.Insert(eBundle::BGM, root + "Music/BGM/");
    paths.Insert(eBundle::Sound, root + "Music/Sound/");
    paths.Insert(eBundle::Font, root + "Font/");
    paths.Insert(eBundle::TMFont, root + "TMProFont/");
    return paths;
}

// Reads the catalog once; a failure is logged, and group preloads then find no addresses.
engine::Task<void> InitializeStore() {
    engine::AssetStore& store = engine::Engine::Current().Service<engine::AssetStore>();
    // Another user of the store may have read the catalog already.
    if (store.IsInitialized()) co_return;
    try {
        co_await store.Initialize();
    } catch (const std::exception& e) {
        engine::LogError(fmt::format("Asset store: {}", e.what()));
    }
}

}  // namespace

// The task is not awaited, so the station exists before the catalog has been read, and a
// constructor could not wait for it anyway.
ResourceStation::ResourceStation() { InitializeStore(); }

bool ResourceStation::Check() const {
    // Both caches must hold something. The table count is only logged, since tables may well be
    // parsed later than this check.
    if (!assets.empty() && !prefabs.empty()) return true;
    engine::LogError(fmt::format("assets.Count = {0}, prefabs.Count = {1},  @tables.Count = {2}", assets.size(),
                                 prefabs.size(), tables.size()));
    return false;
}

// ---------------------------------------------------------------- names

const engine::OrderedMap<eBundle, std::string>& ResourceStation::dBundle() {
    static const engine::OrderedMap<eBundle, std::string> paths = BuildBundles();
    return paths;
}

// The group goes into the key so that equal file names in two groups do not collide: "Panel" in UI
// becomes "UI_Panel". The extension is left out.
std::string ResourceStation::Key(eBundle group, std::string_view fileName) {
    return fmt::format("{0}_{1}", EnumToString(group), fileName);
}

std::string ResourceStation::BundleFullPath(eBundle group) {
    const std::string* path = dBundle().Find(group);
    // A group without a folder of its own falls back to the root of the assets.
    return path ? *path : std::string(AddressableAssetsPath);
}

// For the group Table, the name "Level" and ".json" this gives the root followed by
// "Table/Level.json".
std::string ResourceStation::Address(eBundle group, std::string_view name, std::string_view extension) {
    return fmt::format("{0}{1}{2}", BundleFullPath(group), name, extension);
}

// ---------------------------------------------------------------- caches

ResourceStation::Template ResourceStation::GetPrefabFromPool(const std::string& key) {
    auto& cache = Instance().prefabs;
    auto it = cache.find(key);
    // Null means not cached, which callers take as the sign to load.
    return it == cache.end() ? nullptr : it->second;
}

ResourceStation::Template ResourceStation::GetPrefabFromPool(eBundle group, std::string_view name) {
    return GetPrefabFromPool(Key(group, name));
}

void ResourceStation::AddToPrefabPool(const std::string& key, Template prefab) {
    // emplace keeps an entry that is already there. When two loads of one template overlap, the
    // first to finish stays in the cache and the later one is used only by its own caller.
    Instance().prefabs.emplace(key, std::move(prefab));
}

void ResourceStation::AddAssetToPool(const std::string& key, std::shared_ptr<engine::Asset> asset) {
    Instance().assets.emplace(key, std::move(asset));
}

std::shared_ptr<ITableBase> ResourceStation::FindTable(std::string_view typeName) {
    auto& cache = Instance().tables;
    auto it = cache.find(std::string(typeName));
    return it == cache.end() ? nullptr : it->second;
}

void ResourceStation::AddTable(std::string_view typeName, std::shared_ptr<ITableBase> table) {
    // As with the other caches, the first table stored under a type name stays.
    Instance().tables.emplace(std::string(typeName), std::move(table));
}

// ---------------------------------------------------------------- templates

engine::Task<ResourceStation::Template> ResourceStation::Load(eBundle group, std::string name, std::string extension) {
    // Always goes to the store; LoadAsset and LoadGameObject look in the cache before they call
    // this.
    Template loaded = co_await Store().Load<engine::NodeTemplate>(Address(group, name, extension));
    AddToPrefabPool(Key(group, name), loaded);
    co_return loaded;
}

engine::Task<ResourceStation::Template> ResourceStation::LoadAsset(eBundle group, std::string name,
                                                                   std::string extension) {
    // The key holds no extension, so a cached template is returned whatever extension was asked
    // for.
    if (Template cached = GetPrefabFromPool(group, name)) co_return cached;
    co_return co_await Load(group, std::move(name), std::move(extension));
}

engine::Task<engine::Node*> ResourceStation::LoadGameObject(eBundle group, std::string name, engine::Node* parent) {
    // The raw pointer cannot tell whether the parent outlived the wait below; this reference can.
    const engine::Ref<engine::Node> keep(parent);
    Template prefab = GetPrefabFromPool(group, name);
    if (!prefab) prefab = co_await Load(group, name, std::string(sFileExtension::Prefab));
    // A null parent is allowed and passes; only one that was given and has since gone is an error.
    // A template loaded by then is already cached, so another try needs no load.
    if (parent && !keep) throw engine::AssetError(fmt::format("'{}': the parent was destroyed while loading", name));
    co_return prefab->Instantiate(parent);
}

engine::Node* ResourceStation::Place(engine::Node* node, engine::Vec3 pos, float rot) {
    // Only x and y of the position are used; the node is put at depth 0.
    node->SetPosition({pos.x, pos.y, 0});
    node->SetRotation(rot);
    return node;
}

// ---------------------------------------------------------------- other assets

engine::Task<std::shared_ptr<engine::Font>> ResourceStation::LoadTMPFont(std::string font) {
    co_return co_await LoadAsset<engine::Font>(eBundle::TMFont, std::move(font), std::string(sFileExtension::Asset));
}

engine::Task<std::shared_ptr<engine::Asset>> ResourceStation::LoadTMPSpriteAsset(std::string spriteAsset) {
    engine::LogWarning(fmt::format("No text sprite asset '{}': text is drawn without one", spriteAsset));
    co_return nullptr;
}

std::shared_ptr<engine::Asset> ResourceStation::FindShader(const std::string& name) {
    auto& cache = Instance().shaders;
    // The renderer has no shader objects, so the answer is always empty; it is cached as asked.
    return cache.emplace(name, nullptr).first->second;
}

// ---------------------------------------------------------------- data tables

engine::Task<std::string> ResourceStation::TableText(std::string_view typeName) {
    // Copied at the start, so that the later steps do not depend on the caller's characters
    // staying alive over the wait.
    const std::string name(typeName);
    auto& cache = Instance().assets;
    auto it = cache.find(Key(eBundle::Table, name));
    if (it != cache.end()) {
        // A preloaded table is used from here without a load. An entry that is not a text asset
        // falls through to the load below.
        if (auto text = std::dynamic_pointer_cast<engine::TextAsset>(it->second)) co_return text->Text();
    }
    // Loaded for this parse only; the text is not kept as an asset.
    auto text = co_await AssetBundleLoad<engine::TextAsset>(eBundle::Table, name, std::string(sFileExtension::Json));
    co_return text->Text();
}

void ResourceStation::ReportTableError(std::string_view typeName, const std::exception& e) {
    engine::LogError(fmt::format("{}: {}", Address(eBundle::Table, typeName, sFileExtension::Json), e.what()));
}

// ---------------------------------------------------------------- groups

std::vector<const engine::ResourceLocation*> ResourceStation::GetResourceLocations(eBundle group) {
    // Gathers each location whose primary key contains the group's folder path. The match is on
    // any part of the key, so subfolders count too. A location reached through several keys is
    // listed once for each.
    const std::string path = BundleFullPath(group);
    std::vector<const engine::ResourceLocation*> result;
    std::vector<const engine::ResourceLocation*> found;
    for (const auto& locator : Store().Locators()) {
        for (const std::string& key : locator->Keys()) {
            // One buffer serves all keys, emptied here so that a key does not bring along the
            // locations of the one before.
            found.clear();
            if (!locator->Locate(key, found)) continue;
            for (const engine::ResourceLocation* location : found)
                if (location->primaryKey.find(path) != std::string::npos) result.push_back(location);
        }
    }
    return result;
}

std::vector<const engine::ResourceLocation*> ResourceStation::LocationsOfKind(eBundle group, std::string_view kind) {
    // A location nothing can decode (a stray file in a group folder), or one of another kind
    // than asked, would fail the whole group's load; it cannot be what is asked for anyway.
    std::vector<const engine::ResourceLocation*> locations = GetResourceLocations(group);
    std::erase_if(locations, [kind](const engine::ResourceLocation* l) {
        // An empty kind asks for everything that can be decoded; otherwise the kinds must be
        // equal. With "kind" given, a location of another kind is dropped even though it lies in
        // the group's folder.
        return l->kind.empty() || (!kind.empty() && l->kind != kind);
    });
    return locations;
}

engine::Task<void> ResourceStation::asyncPreLoadAllPrefab(eBundle group) {
    // The kind is left empty, so the folder's other decodable assets are loaded along with its
    // templates.
    Objects objects = co_await Store().LoadLocations(LocationsOfKind(group, {}), {});
    OnLoadPrefabDone(group, objects);
}

void ResourceStation::CacheAllPrefab(eBundle group, const Objects& objects) {
    for (const auto& object : objects) {
        // An object that is missing has no name to build a key from.
        if (!object) continue;
        // The key uses the object's own name, so a later LoadGameObject finds the template only
        // when asked for it by that name. Repeated objects do no more than the first, since
        // AddToPrefabPool keeps the entry it has.
        AddToPrefabPool(Key(group, object->Name()), std::dynamic_pointer_cast<engine::NodeTemplate>(object));
    }
}

}  // namespace sudsy
