#pragma once
// A callback list of an ad event record: an ordered list of std::function; an empty list is
// skipped. Callers either replace the list (one callback) or append to it.
#include <functional>
#include <vector>

namespace sudsy {

template <class... Args>
using AdsCallbacks = std::vector<std::function<void(Args...)>>;

// Calls every callback in order. Each one is copied before the call, so a callback that appends
// to the list it is in does not invalidate the one running; what it appends runs in this round.
template <class... Args>
void RaiseAll(const AdsCallbacks<Args...>& list, Args... args) {
    for (size_t i = 0; i < list.size(); ++i) {
        std::function<void(Args...)> callback = list[i];
        if (callback) callback(args...);
    }
}

}  // namespace sudsy
