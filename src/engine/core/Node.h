#pragma once
// A scene node: name, active flag, parent and ordered children, local placement (position,
// rotation about z, scale), an optional UI rectangle, and its components.
//
// Components wake (Awake, then OnEnable) once their node is in a loaded scene and active in the
// hierarchy; a node built outside any loaded scene (a template being instantiated, a scene being
// loaded) wakes when it enters one, after all its fields have been set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Affine2D.h"
#include "engine/math/Vec.h"

namespace engine {

class Component;
class Scene;
class SceneManager;

class Node final : public Object {
public:
    // A new node under `parent`, or a new root of the active scene when parent is null.
    static Node* Create(std::string name, Node* parent = nullptr);
    // A new root of `scene` (which may be a scene still being built).
    static Node* CreateIn(std::string name, Scene& scene);
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Loaded scene and active in the hierarchy: the components are awake and running.
    bool IsLive() const;
    bool IsDestroyed() const { return destroyPending_; }

    Node* Parent() const { return parent_; }
    Node* Root();
    Scene* GetScene() const { return scene_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t i) const { return children_[i].get(); }
    // The node at a "a/b/c" path below this one; the empty path is this node.
    Node* Find(std::string_view path);
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    // A null parent makes it a root of its current scene.
    void SetParent(Node* parent, bool worldPositionStays = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    float LocalRotation() const { return localRotation_; }  // degrees about z
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    Affine2D LocalMatrix() const;
    Affine2D LocalToWorld() const;
    Vec3 Position() const;  // world
    void SetPosition(Vec3 world);
    float Rotation() const;  // world, degrees
    void SetRotation(float worldDegrees);
    Vec3 LossyScale() const;

    RectTransform* Rect() { return rect_.get(); }
    const RectTransform* Rect() const { return rect_.get(); }
    RectTransform& AddRect();

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false);
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls fn(node) on this node and every descendant, parents before children.
    template <class Fn>
    void Walk(Fn&& fn) {
        fn(*this);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(fn);
    }

private:
    friend class SceneManager;
    friend class Scene;
    friend class Component;
    explicit Node(std::string name);
    Component& Attach(std::unique_ptr<Component> component);
    void SetSceneRecursive(Scene* scene);
    void RefreshActive(bool parentActive);
    std::unique_ptr<Node> Detach();

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<RectTransform> rect_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

// Destroys at the end of the frame (OnDisable, OnDestroy, then the memory).
void Destroy(Node* node);
void Destroy(Component* component);
// Moves the node's root into the scene that survives scene loads.
void DontDestroyOnLoad(Node* node);

}  // namespace engine
