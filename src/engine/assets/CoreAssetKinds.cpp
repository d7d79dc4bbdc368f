/*
 * Registers the decoders for texts, data assets, templates and scenes. Apart from plain texts, a
 * decoder parses the bytes, passes on the problems found, loads the dependencies the parser listed
 * and then builds the asset with them. Everything from outside, such as loading another asset or
 * reporting a problem, goes through the callbacks in AssetSource.
 */
#include "engine/assets/CoreAssetKinds.h"

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/NodeTemplate.h"

namespace engine {

namespace {

// Moves the messages out and empties the list. Without a `problem` callback they are dropped.
void Report(const AssetSource& source, std::vector<std::string>& problems) {
    if (source.problem)
        for (auto& p : problems) source.problem(std::move(p));
    problems.clear();
}

// A dependency that fails is reported with its place and stored as nullptr, so one bad reference
// does not stop the others or the asset that names it.
AssetRefs LoadDependencies(const AssetSource& source, const std::vector<AssetDependency>& dependencies) {
    AssetRefs assets;
    for (const auto& d : dependencies) {
        try {
            if (!source.dependency) throw AssetError("dependencies cannot be loaded here");
            assets[d.address] = source.dependency(d.address);
        } catch (const std::exception& e) {
            if (source.problem) source.problem(fmt::format("{}: {}: {}", source.address, d.where.empty() ? "/" : d.where, e.what()));
            assets[d.address] = nullptr;
        }
    }
    return assets;
}

// T is built from a finished NodeTree. A root that cannot be used throws in ParseNodeTree, before
// any dependency is loaded.
template <class T>
std::shared_ptr<Asset> DecodeTree(const AssetSource& source, bool scene) {
    std::vector<std::string> problems;
    NodeTree tree = ParseNodeTree(source.bytes, source.address, scene, problems);
    Report(source, problems);
    tree.assets = LoadDependencies(source, tree.dependencies);
    return std::make_shared<T>(std::move(tree));
}

}  // namespace

void RegisterCoreAssetKinds(AssetStore& store) {
    store.RegisterKind({std::string(TextAsset::kKind), {".json", ".txt"},
                        [](const AssetSource& source) { return std::make_shared<TextAsset>(source.bytes); }, {}});
    store.RegisterKind({std::string(DataAsset::kKind), {".asset"},
                        [](const AssetSource& source) -> std::shared_ptr<Asset> {
                            std::vector<std::string> problems;
                            DataAssetData data = ParseDataAsset(source.bytes, source.address, problems);
                            Report(source, problems);
                            AssetRefs assets = LoadDependencies(source, data.dependencies);
                            return std::make_shared<DataAsset>(std::move(data.type), std::move(data.fields),
                                                               std::move(assets), source.address);
                        },
                        {}});
    store.RegisterKind({std::string(NodeTemplate::kKind), {".prefab"},
                        [](const AssetSource& source) { return DecodeTree<NodeTemplate>(source, false); }, {}});
    store.RegisterKind({std::string(SceneAsset::kKind), {".scene"},
                        [](const AssetSource& source) { return DecodeTree<SceneAsset>(source, true); }, {}});
}

}  // namespace engine
