#pragma once
// An ordered list of callbacks with removable entries: the engine's scene, application and
// service events. Handlers added or removed while the event is raised take effect next time.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    uint64_t Add(Handler handler) {
        entries_.push_back({++nextId_, std::move(handler)});
        return nextId_;
    }
    void Remove(uint64_t id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot) e.handler(args...);
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    std::vector<Entry> entries_;
    uint64_t nextId_ = 0;
};

}  // namespace engine
