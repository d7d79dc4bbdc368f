#pragma once
// A component: owned by a node, with an enabled flag, lifecycle calls and engine messages.
//
// Lifecycle: Awake once when it first wakes (its node live), OnEnable/OnDisable as it starts or
// stops running (enabled and node live), Start once before the first frame in which it runs,
// OnDestroy when it is destroyed after having woken.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/task/Disposable.h"

namespace engine {

class Node;
class Collider2D;
struct PointerEventData;
template <class T>
class Task;

class Component : public Object {
public:
    ~Component() override;

    Node& GetNode() const { return *node_; }
    Node* NodePtr() const { return node_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // The registered type name ("Button", "GameSystem"); used by templates and logs.
    virtual std::string_view TypeName() const { return "Component"; }

    // ---- lifecycle ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void OnDestroy() {}

    // ---- messages ----
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnParticleSystemStopped() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // ---- routines: stopped when the component is destroyed or its node deactivated ----
    Disposable StartRoutine(std::function<Task<void>()> routine);
    void StopAllRoutines();

    // ---- delayed calls of named operations (game time) ----
    void RegisterOperation(std::string name, std::function<void()> operation);
    void Invoke(const std::string& operation, float delay);
    void InvokeRepeating(const std::string& operation, float firstDelay, float period);
    void CancelInvoke();
    void CancelInvoke(const std::string& operation);
    bool IsInvoking(const std::string& operation) const;
    // Calls the named operation now if this component registered one (animation events);
    // false when it has none.
    bool TryCallOperation(const std::string& operation);

protected:
    Component() = default;

private:
    friend class Node;
    friend class SceneManager;
    void CallOperation(const std::string& operation);

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool running_ = false;  // OnEnable called and OnDisable not yet
    bool started_ = false;
    bool destroyPending_ = false;
    std::unordered_map<std::string, std::function<void()>> operations_;
};

}  // namespace engine
