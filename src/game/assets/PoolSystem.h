#pragma once
// Nodes the game makes again and again are taken back instead of destroyed and handed out again
// the next time a node of the same name is asked for; only when none is idle is a new instance
// made from the template. Pools are keyed by the object name alone. An idle node is inactive,
// under the pool's own node; nodes are never destroyed by the pool.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/assets/eBundle.h"
#include "game/core/SingletonMono.h"

namespace sudsy {

class PoolSystem : public SingletonMono<PoolSystem> {
public:
    static constexpr std::string_view kTypeName = "PoolSystem";

    // An idle node of that name re-used (oldest returned first) or a new instance, under the
    // parent and active; gives its component of kind T (null when it has none).
    template <class T>
    engine::Task<T*> Get(eBundle group, std::string name, std::string extension, engine::Node* parent);
    engine::Task<engine::Node*> GetGameObject(eBundle group, std::string name, std::string extension,
                                              engine::Node* parent);

    // Takes the node back, inactive.
    void Recover(engine::Node* node);
    // Takes the node back; with active true it stays active, shrunk to scale zero.
    void Recover(engine::Node* node, bool active);

    // For tests and tools: idle nodes of a name, and nodes handed out.
    size_t IdleCount(const std::string& name) const;
    bool HasPool(const std::string& name) const { return pools.count(name) != 0; }
    size_t OutCount() const { return outer.size(); }

private:
    engine::Node* TakeOut(const std::string& name, engine::Node* parent);
    template <class T>
    T* TakeOut(const std::string& name, engine::Node* parent) {
        return TakeOut(name, parent)->GetComponent<T>();
    }
    engine::Task<engine::Node*> NewLoad(eBundle group, std::string name, std::string extension, engine::Node* parent);
    template <class T>
    engine::Task<T*> NewLoad(eBundle group, std::string name, std::string extension, engine::Node* parent) {
        engine::Node* node = co_await NewLoad(group, std::move(name), std::move(extension), parent);
        co_return node->GetComponent<T>();
    }
    // The list under the name with destroyed nodes dropped from its front; null when absent.
    std::deque<engine::Ref<engine::Node>>* LiveList(const std::string& name);
    // Steps shared by both forms of Recover; false when the node is none.
    bool TakeBack(engine::Node* node);

    std::unordered_map<std::string, std::deque<engine::Ref<engine::Node>>> pools;
    std::unordered_map<uint64_t, std::string> outer;
};

template <class T>
engine::Task<T*> PoolSystem::Get(eBundle group, std::string name, std::string extension, engine::Node* parent) {
    engine::Node* node = co_await GetGameObject(group, std::move(name), std::move(extension), parent);
    co_return node->GetComponent<T>();
}

}  // namespace sudsy
