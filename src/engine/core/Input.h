#pragma once
// Keys and pointer state of the current frame, filled from the platform's events.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/platform/Key.h"

namespace engine {

struct PointerSample {
    enum class Phase : uint8_t { Down, Up, Move, Wheel };
    Phase phase;
    int pointerId;
    Vec2 screen;  // pixels, origin top-left
    float wheel = 0;
};

class Input {
public:
    // While keys are blocked (a full-screen ad has the focus) every key reads as up.
    bool GetKeyDown(Key key) const { return !keysBlocked_ && down_[Index(key)]; }
    bool GetKey(Key key) const { return !keysBlocked_ && held_[Index(key)]; }
    bool GetKeyUp(Key key) const { return !keysBlocked_ && up_[Index(key)]; }
    bool KeysBlocked() const { return keysBlocked_; }
    void SetKeysBlocked(bool blocked) { keysBlocked_ = blocked; }

    // Pointer events of this frame, in arrival order (the event system routes them).
    const std::vector<PointerSample>& PointerSamples() const { return pointer_; }
    Vec2 PointerPosition() const { return pointerPosition_; }

    // ---- engine side ----
    void BeginFrame();
    void SetKey(Key key, bool down);
    void AddPointer(const PointerSample& sample);

private:
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> down_{}, held_{}, up_{};
    std::vector<PointerSample> pointer_;
    Vec2 pointerPosition_{};
    bool keysBlocked_ = false;
};

}  // namespace engine
