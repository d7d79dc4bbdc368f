/*
 * Keeps the scenes, swaps the active one for a freshly built one, and drives components through
 * Awake, OnEnable, Start, OnDisable and OnDestroy. Refresh compares component flags with the
 * node's liveness and makes the calls that are due; a newly enabled component waits in
 * pendingStart_ for RunStarts. Destruction requests set a flag and join a queue, which
 * FlushDestroyed empties. The queues hold Ref handles, not pointers, because callbacks may free
 * what is listed.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineThread.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"

namespace engine {

// Each scene has its own heap allocation, so active_, persistent_ and staging_ stay valid while
// scenes_ grows. Staging keeps loaded_ false and is not in LoadedScenes, so searches and
// broadcasts pass it by.
SceneManager::SceneManager() {
    scenes_.push_back(std::make_unique<Scene>(-1, "Untitled"));
    active_ = scenes_.back().get();
    active_->loaded_ = true;
    scenes_.push_back(std::make_unique<Scene>(-1, "DontDestroyOnLoad"));
    persistent_ = scenes_.back().get();
    persistent_->loaded_ = true;
    scenes_.push_back(std::make_unique<Scene>(-1, "Staging"));
    staging_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

std::vector<Scene*> SceneManager::LoadedScenes() const { return {active_, persistent_}; }

void SceneManager::MakePersistent(Node* node) {
    SUDSY_ENGINE_THREAD_ONLY("SceneManager::MakePersistent");
    Node* root = node->Root();
    if (root->GetScene() == persistent_) return;
    // Moving a root between scenes keeps it live if both are loaded; nothing wakes or sleeps.
    auto& roots = root->GetScene()->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [root](auto& r) { return r.get() == root; });
    if (it == roots.end()) return;
    // Ownership leaves the slot before the erase; erasing a slot that still owned the root would
    // delete it.
    std::unique_ptr<Node> owned = std::move(*it);
    roots.erase(it);
    persistent_->roots_.push_back(std::move(owned));
    root->SetSceneRecursive(persistent_);
    Refresh(*root);
}

void SceneManager::MoveToScene(Node* root, Scene& scene) {
    SUDSY_ENGINE_THREAD_ONLY("SceneManager::MoveToScene");
    if (!root || root->Parent() || root->GetScene() == &scene) return;
    auto& roots = root->GetScene()->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [root](auto& r) { return r.get() == root; });
    if (it == roots.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    roots.erase(it);
    scene.roots_.push_back(std::move(owned));
    root->SetSceneRecursive(&scene);
    Refresh(*root);
}

Component* SceneManager::FindFirstActive(const std::function<bool(Component&)>& match) {
    // Depth first; a node that is inactive or on its way out hides its whole subtree, and a
    // component on its way out is not found either.
    auto below = [&match](auto& self, Node& n) -> Component* {
        // Checking each node's own flag is enough, because the walk came down from the root and
        // stops at an inactive ancestor.
        if (!n.ActiveSelf() || n.destroyPending_) return nullptr;
        // enabled_ is not consulted, so a disabled component on an active node can be found.
        for (auto& c : n.Components())
            if (!c->destroyPending_ && match(*c)) return c.get();
        for (size_t i = 0; i < n.ChildCount(); ++i)
            if (Component* found = self(self, *n.Child(i))) return found;
        return nullptr;
    };
    for (Scene* scene : LoadedScenes())
        for (size_t i = 0; i < scene->roots_.size(); ++i)
            if (Component* found = below(below, *scene->roots_[i])) return found;
    return nullptr;
}

void SceneManager::Broadcast(const std::function<void(Component&)>& fn) {
    // Gathered first and called afterwards, so fn may add or destroy components without upsetting
    // the walk. One destroyed meanwhile is skipped; one merely disabled meanwhile still gets the
    // call.
    std::vector<Ref<Component>> targets;
    for (Scene* scene : LoadedScenes())
        for (Node* root : scene->Roots())
            root->Walk([&](Node& n) {
                for (auto& c : n.Components())
                    if (c->running_) targets.emplace_back(c.get());
            });
    for (auto& t : targets)
        if (Component* c = t.Get()) fn(*c);
}

// ---------------------------------------------------------------- lifecycle

void SceneManager::RefreshComponent(Component& c) {
    if (c.destroyPending_) return;
    const bool live = c.node_ && c.node_->IsLive();
    // Needs only a live node, so a disabled component still gets Awake. The flag is set before the
    // call so that a nested refresh does not wake it twice.
    if (live && !c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Worked out after Awake, so a component that disables itself there gets no OnEnable.
    const bool shouldRun = live && c.enabled_ && !c.destroyPending_;
    if (shouldRun && !c.running_) {
        c.running_ = true;
        c.OnEnable();
        // Disabling and enabling again before the first Start queues it twice; RunStarts skips the
        // second entry by started_.
        if (!c.started_) pendingStart_.emplace_back(&c);
    } else if (!shouldRun && c.running_) {
        c.running_ = false;
        c.OnDisable();
    }
    // Disabling a component on a live node leaves its routines running; losing the live node stops
    // them.
    if (!live) Engine::Current().scheduler().StopRoutinesOwnedBy(c.InstanceId());
}

void SceneManager::Refresh(Node& subtree) {
    // Index walks: lifecycle calls may add components and children, which wake on their own,
    // and may refresh other subtrees, whose nodes go after ours in the same list.
    const size_t first = refreshNodes_.size();
    subtree.Walk([this](Node& n) { refreshNodes_.emplace_back(&n); });
    const size_t end = refreshNodes_.size();
    for (size_t k = first; k < end; ++k) {
        Node* n = refreshNodes_[k].Get();
        if (!n) continue;
        for (size_t i = 0; i < n->components_.size(); ++i) RefreshComponent(*n->components_[i]);
    }
    // Drops just this call's entries. If an outer refresh lists three nodes as 0 to 2, one nested
    // in it with two nodes uses 3 and 4, then trims back to size 3.
    refreshNodes_.resize(first);
}

void SceneManager::RunStarts() {
    SUDSY_ENGINE_THREAD_ONLY("SceneManager::RunStarts");
    // A Start that runs a frame's starts again finds them already under way.
    if (pendingStart_.empty() || starting_) return;
    starting_ = true;
    // Components that become ready during this pass start next frame.
    startBatch_.swap(pendingStart_);
    for (auto& ref : startBatch_) {
        Component* c = ref.Get();
        if (!c || c->started_) continue;
        if (!c->running_) {
            pendingStart_.push_back(ref);  // disabled again before it could start
            continue;
        }
        // Set before the call, so a Start that throws is logged and not tried again.
        c->started_ = true;
        try {
            c->Start();
        } catch (const std::exception& e) {
            LogError(fmt::format("{}.Start failed: {}", c->TypeName(), e.what()));
        }
    }
    startBatch_.clear();
    starting_ = false;
}

// ---------------------------------------------------------------- destruction

void SceneManager::RequestDestroy(Node* node) {
    SUDSY_ENGINE_THREAD_ONLY("SceneManager::RequestDestroy");
    if (node->destroyPending_) return;
    node->destroyPending_ = true;
    destroyNodes_.emplace_back(node);
}

void SceneManager::RequestDestroy(Component* component) {
    SUDSY_ENGINE_THREAD_ONLY("SceneManager::RequestDestroy");
    if (component->destroyPending_) return;
    destroyComponents_.emplace_back(component);
    component->destroyPending_ = true;
}

void SceneManager::DestroyNow(Component* c) { DestroyAll({c}); }

// Every component first stops running, then every one that woke is told it is destroyed.
void SceneManager::DestroyAll(const std::vector<Component*>& all) {
    Engine& engine = Engine::Current();
    // Marking all of them up front makes RefreshComponent ignore them, so a refresh caused by a
    // callback below cannot enable one again.
    for (Component* c : all) c->destroyPending_ = true;
    for (Component* c : all) {
        if (c->running_) {
            c->running_ = false;
            c->OnDisable();
        }
    }
    for (Component* c : all) {
        if (c->awoken_) c->OnDestroy();
        engine.scheduler().StopRoutinesOwnedBy(c->InstanceId());
        engine.scheduler().CancelOwned(c->InstanceId());
    }
}

void SceneManager::DestroyNow(Node* node) {
    std::vector<Component*> all;
    node->Walk([&](Node& n) {
        n.destroyPending_ = true;
        for (auto& c : n.components_) all.push_back(c.get());
    });
    DestroyAll(all);
    std::unique_ptr<Node> owned = node->Detach();
    owned.reset();
}

void SceneManager::FlushDestroyed() {
    SUDSY_ENGINE_THREAD_ONLY("SceneManager::FlushDestroyed");
    // Callbacks may ask for more destruction. Such requests land in the emptied member lists and
    // get another round, until both stay empty.
    while (!destroyComponents_.empty() || !destroyNodes_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        // Components go before nodes: one queued along with its node is told and freed here, and
        // the node's walk no longer meets it.
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            DestroyNow(c);
            auto& list = c->node_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        // With a parent and its child both queued, parent first, destroying the parent frees the
        // child, whose Ref then gives null.
        for (auto& ref : nodes)
            if (Node* n = ref.Get()) DestroyNow(n);
    }
}

// Looks up the last root afresh each time, so roots added by callbacks go too. The loop relies on
// Detach taking the root out of roots_.
void SceneManager::DestroySceneNodes(Scene& scene) {
    while (!scene.roots_.empty()) DestroyNow(scene.roots_.back().get());
}

void SceneManager::DestroyEverything() {
    for (auto& scene : scenes_) DestroySceneNodes(*scene);
    destroyNodes_.clear();
    destroyComponents_.clear();
    pendingStart_.clear();
}

// ---------------------------------------------------------------- loading

Task<void> SceneManager::LoadSceneAsync(int buildIndex) {
    SUDSY_ENGINE_THREAD_ONLY("SceneManager::LoadSceneAsync");
    // With a build list of two names, index 1 takes the second and index 5 becomes "Scene5".
    const std::string name = buildIndex >= 0 && buildIndex < static_cast<int>(buildList_.size())
                                 ? buildList_[buildIndex]
                                 : fmt::format("Scene{}", buildIndex);
    scenes_.push_back(std::make_unique<Scene>(buildIndex, name));
    Scene* scene = scenes_.back().get();
    co_await NextFrame{};  // a load never completes in the frame that asked for it
    if (builder_) co_await builder_(*scene);

    // Read after the waits, because another load may have replaced the active scene meanwhile.
    Scene* old = active_;
    DestroySceneNodes(*old);
    old->loaded_ = false;
    sceneUnloaded.Invoke(*old);
    active_ = scene;
    scene->loaded_ = true;
    activeSceneChanged.Invoke(*old, *scene);
    // Freed only now, since both events above pass the old scene by reference.
    std::erase_if(scenes_, [old](const std::unique_ptr<Scene>& s) { return s.get() == old; });
    // Waking comes after the switch, so Awake and OnEnable already see the new active scene, and
    // before sceneLoaded, whose handlers find the nodes awake.
    for (Node* root : scene->Roots()) Refresh(*root);
    sceneLoaded.Invoke(*scene, LoadSceneMode::Single);
}

}  // namespace engine
