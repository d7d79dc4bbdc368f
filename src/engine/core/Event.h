#pragma once
// An ordered list of callbacks with removable entries: the engine's scene, application and
// service events. Handlers added while the event is raised are called from the next time on;
// one removed while it is raised is not called any more. Raising allocates nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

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
        for (auto& e : entries_)
            if (e.id == id) e.id = 0;  // compacted when no raise is under way
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.id = 0;
        Compact();
    }
    bool Empty() const { return Size() == 0; }
    size_t Size() const {
        size_t n = 0;
        for (auto& e : entries_) n += e.id != 0;
        return n;
    }

    void Invoke(Args... args) {
        ++raising_;
        const size_t count = entries_.size();  // later additions wait for the next raise
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].id == 0) continue;
            entries_[i].handler(args...);
        }
        --raising_;
        Compact();
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    void Compact() {
        if (raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    }
    std::deque<Entry> entries_;  // adding keeps every running handler where it is
    uint64_t nextId_ = 0;
    int raising_ = 0;
};

}  // namespace engine
