/*
 * Connects the scene manager to the asset store. The build list is read at once and handed over,
 * then a builder is installed that fills a scene from its file. The builder is a coroutine, so the
 * scene file is awaited and not read in one blocking call. The AssetStore service has to exist
 * before UseContentScenes runs.
 */
#include "engine/assets/ContentScenes.h"

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/task/Task.h"

namespace engine {

namespace {

std::vector<std::string> ReadBuildList(AssetStore& store) {
    const auto file = store.ContentRoot() / kBuildListPath;
    try {
        // Blocking on purpose: the scene manager needs the names before the first load starts.
        auto text = std::dynamic_pointer_cast<TextAsset>(store.LoadPathNow(kBuildListPath));
        return ParseBuildList(text ? text->Text() : std::string(), kBuildListPath);
    } catch (const std::exception& e) {
        LogError(fmt::format("The scene build list cannot be used, so no scene has content: {}", e.what()));
        return {};
    }
}

// A free function, so the coroutine owns its parameters whatever happens to the builder.
Task<void> BuildScene(Engine* engine, Scene* scene) {
    const std::string path = fmt::format("Scenes/{}.scene", scene->Name());
    std::shared_ptr<SceneAsset> asset;
    try {
        // `engine` and `scene` are plain pointers that live across this wait, so both objects have
        // to outlast the load.
        auto loaded = co_await engine->Service<AssetStore>().LoadPath(path);
        asset = std::dynamic_pointer_cast<SceneAsset>(loaded);
        if (!asset) throw AssetError(fmt::format("'{}' is not a scene", path));
    } catch (const AssetError& e) {
        LogError(fmt::format("The scene '{}' loads empty: {}", scene->Name(), e.what()));
        co_return;
    }
    // Outside the try block, so an exception from here is not turned into an empty scene.
    asset->InstantiateInto(*scene);
}

}  // namespace

void UseContentScenes(Engine& engine) {
    engine.scenes().SetBuildList(ReadBuildList(engine.Service<AssetStore>()));
    Engine* e = &engine;
    engine.scenes().SetSceneBuilder([e](Scene& scene) { return BuildScene(e, &scene); });
}

}  // namespace engine
