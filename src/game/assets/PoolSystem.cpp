/*
 * Hands out nodes by name and takes them back for later use. GetGameObject takes the front of the
 * name's idle list or, when there is none, loads a new instance; both ways note the node's
 * instance id and name in outer. TakeBack reads that note to find the list the node returns to.
 */
#include "game/assets/PoolSystem.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/assets/ResourceStation.h"

namespace sudsy {

// When the list returned is not empty its front is alive, which TakeOut relies on. Destroyed nodes
// further back stay until they reach the front.
std::deque<engine::Ref<engine::Node>>* PoolSystem::LiveList(const std::string& name) {
    auto it = pools.find(name);
    if (it == pools.end()) return nullptr;
    // A node destroyed while idle (with a scene it was moved into) cannot be handed out.
    while (!it->second.empty() && !it->second.front()) it->second.pop_front();
    return &it->second;
}

engine::Task<engine::Node*> PoolSystem::GetGameObject(eBundle group, std::string name, std::string extension,
                                                      engine::Node* parent) {
    std::deque<engine::Ref<engine::Node>>* list = LiveList(name);
    if (!list) {
        // The empty list makes HasPool true from the first request for a name, before any node has
        // come back.
        pools.emplace(name, std::deque<engine::Ref<engine::Node>>{});
    } else if (!list->empty()) {
        co_return TakeOut(name, parent);
    }
    co_return co_await NewLoad(group, std::move(name), std::move(extension), parent);
}

engine::Node* PoolSystem::TakeOut(const std::string& name, engine::Node* parent) {
    std::deque<engine::Ref<engine::Node>>& list = pools[name];
    engine::Node* node = list.front().Get();
    node->SetParent(parent, true);
    node->SetActive(true);
    list.pop_front();
    outer[node->InstanceId()] = name;
    return node;
}

engine::Task<engine::Node*> PoolSystem::NewLoad(eBundle group, std::string name, std::string /*extension*/,
                                                engine::Node* parent) {
    // New instances always come from the template loaded as ".prefab".
    const engine::Ref<PoolSystem> self(this);
    engine::Node* node = co_await ResourceStation::LoadGameObject(group, name, parent);
    // The pool may be destroyed during the load; the caller still gets the node, but there is no
    // record left to write.
    if (self) self->outer[node->InstanceId()] = name;
    co_return node;
}

bool PoolSystem::TakeBack(engine::Node* node) {
    if (!node) {
        engine::LogError("revover is not exist!!!");
        return false;
    }
    auto it = outer.find(node->InstanceId());
    if (it == outer.end()) {
        engine::LogError(fmt::format("{0} does not belong pool object", node->Name()));
        // True although nothing was queued: a node recovered twice is still hidden by Recover, but
        // enters its list only once.
        return true;
    }
    // The name is moved out first, since erasing the entry destroys it.
    const std::string name = std::move(it->second);
    outer.erase(it);
    node->SetParent(&GetNode(), true);
    pools[name].push_back(engine::Ref<engine::Node>(node));
    return true;
}

void PoolSystem::Recover(engine::Node* node) {
    if (TakeBack(node)) node->SetActive(false);
}

void PoolSystem::Recover(engine::Node* node, bool active) {
    if (!TakeBack(node)) return;
    if (!active) {
        node->SetActive(false);
        return;
    }
    node->SetLocalScale({0, 0, 0});
}

size_t PoolSystem::IdleCount(const std::string& name) const {
    auto it = pools.find(name);
    if (it == pools.end()) return 0;
    // Counted one by one because destroyed nodes may still sit in the list: destroyed, live,
    // destroyed counts as 1.
    size_t live = 0;
    for (const auto& ref : it->second) live += ref ? 1 : 0;
    return live;
}

}  // namespace sudsy
