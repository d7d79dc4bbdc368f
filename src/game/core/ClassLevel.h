#pragma once
// A class-level value that lives for one run of the engine: it starts from its initial value
// for every new Engine, so a test's engine never sees what an earlier one left behind.
#include <cstdint>
#include <utility>

#include "engine/core/Engine.h"

namespace sudsy {

template <class T>
class ClassLevel {
public:
    explicit ClassLevel(T initial) : initial_(initial), value_(std::move(initial)) {}

    T& Get() {
        const engine::Engine* e = engine::Engine::TryCurrent();
        const uint64_t serial = e ? e->Serial() : 0;
        if (serial != serial_) {
            serial_ = serial;
            value_ = initial_;
        }
        return value_;
    }
    void Set(T value) { Get() = std::move(value); }

private:
    T initial_;
    T value_;
    uint64_t serial_ = 0;
};

}  // namespace sudsy
