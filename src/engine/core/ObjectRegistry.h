/*
 * Hands out object ids and maps the live ones to their objects, without owning them.
 */
#pragma once
#include <cstdint>
#include <unordered_map>

namespace engine {

class Object;

// Every live node and component by id.
class ObjectRegistry {
public:
    uint64_t Add(Object* object) {
        // Ids start at 1 and are not reused, so 0 can stand for no object and a stale id stays
        // dead.
        const uint64_t id = ++next_;
        live_.emplace(id, object);
        return id;
    }
    void Remove(uint64_t id) { live_.erase(id); }
    bool IsAlive(uint64_t id) const { return live_.count(id) != 0; }
    Object* Find(uint64_t id) const {
        auto it = live_.find(id);
        return it == live_.end() ? nullptr : it->second;
    }
    size_t Count() const { return live_.size(); }

private:
    std::unordered_map<uint64_t, Object*> live_;
    uint64_t next_ = 0;
};

}  // namespace engine
