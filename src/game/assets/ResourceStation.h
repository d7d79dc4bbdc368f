#pragma once
// The one way the game obtains assets. Every asset has an address "<group path><name><extension>"
// and a cache key "<group member name>_<name>". Four caches live for the whole run and only grow:
// node templates, other assets, parsed data tables and shaders; the first object cached under a
// key stays. Group preloads fill the caches at start-up so that later requests are answered at
// once.
//
// The caches belong to the one instance, made on first use (the start-up sequence makes it with
// Initialize); making it starts the asset store's initialisation without waiting for it.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/OrderedMap.h"
#include "engine/math/Vec.h"
#include "engine/task/Task.h"
#include "game/assets/eBundle.h"
#include "game/assets/sFileExtension.h"
#include "game/core/Singleton.h"
#include "game/data/ITableBase.h"
#include "game/data/TableBase.h"

namespace engine {
class Font;
}

namespace sudsy {

class ResourceStation : public Singleton<ResourceStation> {
public:
    static constexpr std::string_view kTypeName = "ResourceStation";
    static constexpr std::string_view AddressableAssetsPath = "Assets/AddressableAssets/";
    using Template = std::shared_ptr<engine::NodeTemplate>;
    using Objects = std::vector<std::shared_ptr<engine::Asset>>;

    ResourceStation();

    // ---- start-up ----
    // Nothing itself: reaching it through Instance() makes the caches.
    void Initialize() {}
    // Both the template and the asset cache hold something; otherwise logs the three counts.
    bool Check() const;

    // ---- names ----
    static std::string Key(eBundle group, std::string_view fileName);
    static std::string BundleFullPath(eBundle group);
    static std::string Address(eBundle group, std::string_view name, std::string_view extension);
    // Group to path, in the order it was built.
    static const engine::OrderedMap<eBundle, std::string>& dBundle();

    // ---- caches ----
    static Template GetPrefabFromPool(const std::string& key);
    static Template GetPrefabFromPool(eBundle group, std::string_view name);
    static void AddToPrefabPool(const std::string& key, Template prefab);
    // The cached T; none for another kind (silently) or an absent key (logged).
    template <class T>
    static std::shared_ptr<T> GetAssetFromPool(const std::string& key);
    static void AddAssetToPool(const std::string& key, std::shared_ptr<engine::Asset> asset);
    size_t PrefabCount() const { return prefabs.size(); }
    size_t AssetCount() const { return assets.size(); }
    size_t TableCount() const { return tables.size(); }

    // ---- node templates ----
    // Always loads from the store, caches under the key if absent, gives what it loaded.
    static engine::Task<Template> Load(eBundle group, std::string name, std::string extension);
    // The cached template, or Load.
    static engine::Task<Template> LoadAsset(eBundle group, std::string name, std::string extension);
    // A new instance of the template (cached or loaded as ".prefab") under the parent, keeping
    // the template's local placement. Fails when the parent was destroyed meanwhile.
    static engine::Task<engine::Node*> LoadGameObject(eBundle group, std::string name, engine::Node* parent);
    // An instance at world (0, 0, 0), or at (pos.x, pos.y, 0) with rotation rot; gives its T.
    template <class T>
    static engine::Task<T*> Load(eBundle group, std::string name, std::string extension, engine::Node* parent);
    template <class T>
    static engine::Task<T*> Load(eBundle group, std::string name, std::string extension, engine::Node* parent,
                                 engine::Vec3 pos, float rot);

    // ---- other assets ----
    // From the store, not cached.
    template <class T>
    static engine::Task<std::shared_ptr<T>> AssetBundleLoad(eBundle group, std::string fileName, std::string extension);
    // The cached T, or AssetBundleLoad then cached.
    template <class T>
    static engine::Task<std::shared_ptr<T>> LoadAsset(eBundle group, std::string fileName, std::string extension);
    // One after the other, in order.
    template <class T>
    static engine::Task<std::vector<std::shared_ptr<T>>> LoadAssets(eBundle group, std::vector<std::string> fileNames,
                                                                    std::vector<std::string> extensions);
    // A text renderer font by name (group TMFont).
    static engine::Task<std::shared_ptr<engine::Font>> LoadTMPFont(std::string font);
    // The engine draws text without separate sprite assets or shaders: these answer none.
    static engine::Task<std::shared_ptr<engine::Asset>> LoadTMPSpriteAsset(std::string spriteAsset);
    static std::shared_ptr<engine::Asset> FindShader(const std::string& name);

    // ---- data tables ----
    // The table of type T, parsed once per run from "Table/<T::kTypeName>.json" and shared.
    template <class T>
    static engine::Task<std::shared_ptr<T>> LoadJson();

    // ---- groups ----
    // Every location of the store whose address contains the group's path (duplicates kept).
    static std::vector<const engine::ResourceLocation*> GetResourceLocations(eBundle group);
    // Loads every object of the group and caches them as templates (others as empty entries).
    static engine::Task<void> asyncPreLoadAllPrefab(eBundle group);
    // Begins decoding what asyncPreLoadAllPrefab (kind empty) or asyncPreLoadAllAsset of that
    // kind will ask for, held by the asset store until it is told to let go.
    static void Prefetch(eBundle group, std::string_view kind) { Store().Prefetch(LocationsOfKind(group, kind)); }
    static void ReleasePrefetched() { Store().ReleasePrefetched(); }
    // Loads every object of the group that is a T and caches them as assets.
    template <class T>
    static engine::Task<void> asyncPreLoadAllAsset(eBundle group);
    static void OnLoadPrefabDone(eBundle group, const Objects& objects) { CacheAllPrefab(group, objects); }
    static void CacheAllPrefab(eBundle group, const Objects& objects);
    template <class T>
    static void OnLoadAssetDone(eBundle group, const Objects& objects) {
        CacheAllAsset<T>(group, objects);
    }
    template <class T>
    static void CacheAllAsset(eBundle group, const Objects& objects);

private:
    static engine::AssetStore& Store() { return engine::Engine::Current().Service<engine::AssetStore>(); }
    // The locations of the group that decode to this kind ("" for any decodable kind).
    static std::vector<const engine::ResourceLocation*> LocationsOfKind(eBundle group, std::string_view kind);
    static engine::Task<std::string> TableText(std::string_view typeName);
    static void ReportTableError(std::string_view typeName, const std::exception& e);
    static std::shared_ptr<ITableBase> FindTable(std::string_view typeName);
    static void AddTable(std::string_view typeName, std::shared_ptr<ITableBase> table);
    static engine::Node* Place(engine::Node* node, engine::Vec3 pos, float rot);

    std::unordered_map<std::string, Template> prefabs;
    std::unordered_map<std::string, std::shared_ptr<engine::Asset>> assets;
    std::unordered_map<std::string, std::shared_ptr<ITableBase>> tables;
    std::unordered_map<std::string, std::shared_ptr<engine::Asset>> shaders;
};

// ---------------------------------------------------------------- templates

template <class T>
std::shared_ptr<T> ResourceStation::GetAssetFromPool(const std::string& key) {
    auto& cache = Instance().assets;
    auto it = cache.find(key);
    if (it == cache.end()) {
        engine::LogError(fmt::format("key = {0}  is NOT EXIST!!!", key));
        return nullptr;
    }
    return std::dynamic_pointer_cast<T>(it->second);
}

template <class T>
engine::Task<T*> ResourceStation::Load(eBundle group, std::string name, std::string extension, engine::Node* parent) {
    co_return co_await Load<T>(group, std::move(name), std::move(extension), parent, engine::Vec3{}, 0.0f);
}

template <class T>
engine::Task<T*> ResourceStation::Load(eBundle group, std::string name, std::string extension, engine::Node* parent,
                                       engine::Vec3 pos, float rot) {
    const engine::Ref<engine::Node> keep(parent);
    Template prefab = GetPrefabFromPool(group, name);
    if (!prefab) prefab = co_await Load(group, name, std::move(extension));
    if (parent && !keep) throw engine::AssetError(fmt::format("'{}': the parent was destroyed while loading", name));
    engine::Node* node = Place(prefab->Instantiate(parent), pos, rot);
    co_return node->GetComponent<T>();
}

template <class T>
engine::Task<std::shared_ptr<T>> ResourceStation::AssetBundleLoad(eBundle group, std::string fileName,
                                                                  std::string extension) {
    co_return co_await Store().Load<T>(Address(group, fileName, extension));
}

template <class T>
engine::Task<std::shared_ptr<T>> ResourceStation::LoadAsset(eBundle group, std::string fileName, std::string extension) {
    const std::string key = Key(group, fileName);
    if (std::shared_ptr<T> cached = GetAssetFromPool<T>(key)) co_return cached;
    std::shared_ptr<T> loaded = co_await AssetBundleLoad<T>(group, std::move(fileName), std::move(extension));
    AddAssetToPool(key, loaded);
    co_return loaded;
}

template <class T>
engine::Task<std::vector<std::shared_ptr<T>>> ResourceStation::LoadAssets(eBundle group,
                                                                          std::vector<std::string> fileNames,
                                                                          std::vector<std::string> extensions) {
    std::vector<std::shared_ptr<T>> results;
    results.reserve(fileNames.size());
    for (size_t i = 0; i < fileNames.size(); ++i) {
        const std::string extension = i < extensions.size() ? extensions[i] : std::string();
        auto& cache = Instance().assets;
        auto it = cache.find(Key(group, fileNames[i]));
        std::shared_ptr<T> cached = it == cache.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
        results.push_back(cached ? cached : co_await LoadAsset<T>(group, fileNames[i], extension));
    }
    co_return results;
}

template <class T>
engine::Task<std::shared_ptr<T>> ResourceStation::LoadJson() {
    const std::string_view name = T::kTypeName;
    if (auto shared = std::dynamic_pointer_cast<T>(FindTable(name))) co_return shared;
    const std::string text = co_await TableText(name);
    std::shared_ptr<T> table;
    try {
        table = std::make_shared<T>(text);
    } catch (const TableError& e) {
        ReportTableError(name, e);
        throw;
    }
    AddTable(name, table);  // a request that finished first keeps its table
    co_return table;
}

template <class T>
engine::Task<void> ResourceStation::asyncPreLoadAllAsset(eBundle group) {
    Objects objects = co_await Store().LoadLocations(LocationsOfKind(group, T::kKind), std::string(T::kKind));
    OnLoadAssetDone<T>(group, objects);
    // The objects stay referenced by the cache; there is no handle to keep open.
}

template <class T>
void ResourceStation::CacheAllAsset(eBundle group, const Objects& objects) {
    for (const auto& object : objects) {
        if (!object) continue;
        if (auto typed = std::dynamic_pointer_cast<T>(object)) AddAssetToPool(Key(group, object->Name()), typed);
    }
}

}  // namespace sudsy
