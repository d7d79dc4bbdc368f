#pragma once
// Scenes by build index, asynchronous loading that replaces the active scene, the three scene
// events, the scene that survives loads, the component lifecycle and deferred destruction.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class Node;
class Component;
template <class T>
class Task;

class SceneManager {
public:
    // Fills a scene that is being loaded with its nodes (the scene is not loaded yet, so
    // nothing wakes until the load activates it). Set by whoever knows the scene files.
    using SceneBuilder = std::function<Task<void>(Scene& scene)>;

    SceneManager();
    ~SceneManager();

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    // Holds nodes made outside any loaded scene (templates being instantiated); never loaded.
    Scene& StagingScene() { return *staging_; }
    // The active scene first, then the scene that survives loads.
    std::vector<Scene*> LoadedScenes() const;

    void SetBuildList(std::vector<std::string> sceneNames) { buildList_ = std::move(sceneNames); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

    // Builds the scene of `buildIndex` over one or more frames, then replaces the active scene
    // with it: the old scene is destroyed (scene unloaded), the new one becomes active (active
    // scene changed), its nodes wake, and scene loaded is raised.
    Task<void> LoadSceneAsync(int buildIndex);

    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<Scene&, Scene&> activeSceneChanged;

    // The first component of type T on an active node of the loaded scenes.
    template <class T>
    T* FindFirstActive() {
        return dynamic_cast<T*>(FindFirstActive([](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }));
    }
    Component* FindFirstActive(const std::function<bool(Component&)>& match);
    void MakePersistent(Node* node);
    // Moves a root node (with its subtree) into another scene, as the last root there; what
    // becomes live wakes. Used to hand over nodes built in the staging scene.
    void MoveToScene(Node* root, Scene& scene);

    // Calls fn on every running component of the loaded scenes (application events).
    void Broadcast(const std::function<void(Component&)>& fn);

    // ---- engine side ----
    void RunStarts();
    void FlushDestroyed();
    void DestroyEverything();
    void RequestDestroy(Node* node);
    void RequestDestroy(Component* component);
    // Wakes what became live in the subtree; puts to sleep what stopped being live.
    void Refresh(Node& subtree);
    void RefreshComponent(Component& component);

private:
    void DestroyNow(Node* node);
    void DestroyNow(Component* component);
    void DestroyAll(const std::vector<Component*>& components);
    void DestroySceneNodes(Scene& scene);

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_;
    Scene* persistent_;
    Scene* staging_;
    std::vector<std::string> buildList_;
    SceneBuilder builder_;
    std::vector<Ref<Component>> pendingStart_;
    // RunStarts' batch, kept with its capacity so frames that start components allocate nothing.
    std::vector<Ref<Component>> startBatch_;
    bool starting_ = false;
    // Refresh's list of the subtree's nodes; nested refreshes stack theirs after it.
    std::vector<Ref<Node>> refreshNodes_;
    std::vector<Ref<Node>> destroyNodes_;
    std::vector<Ref<Component>> destroyComponents_;
};

}  // namespace engine
