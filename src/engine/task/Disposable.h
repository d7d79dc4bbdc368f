#pragma once
// A handle that cancels what it stands for: a timer, a stream subscription or a routine.
// Safe to keep after the engine that made it is gone (Dispose then does nothing).
#include <cstdint>

namespace engine {

enum class DisposableKind : uint8_t { None, Timer, FrameStream, FixedStream, Routine };

class Disposable {
public:
    Disposable() = default;
    Disposable(uint64_t engineSerial, DisposableKind kind, uint64_t id)
        : serial_(engineSerial), id_(id), kind_(kind) {}
    void Dispose();
    bool Valid() const { return kind_ != DisposableKind::None; }
    // Whether the timer or routine is still pending (false after it ran out or was disposed).
    bool IsActive() const;
    uint64_t Id() const { return id_; }
    DisposableKind Kind() const { return kind_; }

private:
    uint64_t serial_ = 0;
    uint64_t id_ = 0;
    DisposableKind kind_ = DisposableKind::None;
};

}  // namespace engine
