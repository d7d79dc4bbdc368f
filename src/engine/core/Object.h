#pragma once
// Base of scene nodes and components: a unique integer id, registered with the running Engine
// so that references can tell whether their object still exists.
#include <cstdint>

namespace engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();
    uint64_t InstanceId() const { return id_; }

protected:
    Object();

private:
    uint64_t id_;
};

// Whether the object with this id still exists in the running engine.
bool IsAlive(uint64_t instanceId);

// A reference that reads as empty once its object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : ptr_(p), id_(p ? p->InstanceId() : 0) {}  // NOLINT: implicit by design
    T* Get() const { return ptr_ && IsAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    uint64_t Id() const { return id_; }
    void Reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    uint64_t id_ = 0;
};

}  // namespace engine
