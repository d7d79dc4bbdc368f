#pragma once
// Wraps a handler so that it runs only while its owner's token is alive: an ad object or a
// pending routine may outlive the wrapper that subscribed to it.
#include <memory>
#include <utility>

namespace sudsy {

template <class Fn>
auto Guarded(const std::shared_ptr<bool>& alive, Fn fn) {
    return [weak = std::weak_ptr<bool>(alive), fn = std::move(fn)](auto&&... args) {
        if (!weak.expired()) fn(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace sudsy
