#pragma once
// The items an engine system steps once a frame (animators, particle systems), in the order they
// were added. Items may come and go during a pass: one added waits for the next pass, one removed
// is skipped and dropped after it. An item whose step throws is logged and the others go on.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

template <class T>
class UpdateList {
public:
    void Add(T& item) {
        if (std::find(items_.begin(), items_.end(), &item) == items_.end()) items_.push_back(&item);
    }
    void Remove(T& item) {
        auto it = std::find(items_.begin(), items_.end(), &item);
        if (it == items_.end()) return;
        if (passing_)
            *it = nullptr;  // compacted after the pass
        else
            items_.erase(it);
    }
    size_t Count() const {
        return static_cast<size_t>(std::count_if(items_.begin(), items_.end(), [](T* t) { return t != nullptr; }));
    }
    // step(item) for each item; a failure is logged as "<describe(item)> failed: <what>".
    template <class Step, class Describe>
    void Pass(Step&& step, Describe&& describe) {
        passing_ = true;
        const size_t count = items_.size();
        for (size_t i = 0; i < count; ++i) {
            T* item = items_[i];
            if (!item) continue;
            try {
                step(*item);
            } catch (const std::exception& e) {
                // Components are destroyed at the end of the frame, so the item is still there
                // even when its step took it off the list.
                LogError(fmt::format("{} failed: {}", describe(*item), e.what()));
            }
        }
        passing_ = false;
        std::erase(items_, nullptr);
    }

private:
    std::vector<T*> items_;  // null where one left during a pass
    bool passing_ = false;
};

}  // namespace engine
