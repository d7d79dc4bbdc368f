/*
 * Maintains the tree of nodes, in which a parent, or the scene for a root, owns each node through
 * its child list. Changes to the tree or to active flags first update the cached
 * activeInHierarchy_ and scene_ of the subtree, then call the scene manager's Refresh so it can
 * react to the new state. Placement is stored locally, and world values are computed on demand by
 * walking up the parents. Creation, re-parenting, reordering, activation and attaching components
 * are restricted to the engine thread.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineThread.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children first, then components, while this node still exists for them to look at.
    children_.clear();
    // Left to the implicit destruction, members would go in reverse order of declaration, with
    // components_ before children_.
    components_.clear();
}

Node* Node::Create(std::string name, Node* parent) {
    SUDSY_ENGINE_THREAD_ONLY("Node::Create");
    if (parent) {
        auto owned = std::unique_ptr<Node>(new Node(std::move(name)));
        Node* node = owned.get();
        // Both cached values come from the parent, so a node made under an inactive parent starts
        // inactive in the hierarchy though its own flag is on.
        node->parent_ = parent;
        node->scene_ = parent->scene_;
        node->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
        return node;
    }
    return CreateIn(std::move(name), Engine::Current().scenes().ActiveScene());
}

Node* Node::CreateIn(std::string name, Scene& scene) {
    SUDSY_ENGINE_THREAD_ONLY("Node::CreateIn");
    auto owned = std::unique_ptr<Node>(new Node(std::move(name)));
    Node* node = owned.get();
    node->scene_ = &scene;
    scene.roots_.push_back(std::move(owned));
    return node;
}

bool Node::IsLive() const { return activeInHierarchy_ && scene_ && scene_->IsLoaded(); }

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// Recomputes the cached flag from the top down. A child keeps its own activeSelf_, so one that was
// switched off stays off when its parent is switched on again.
void Node::RefreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->RefreshActive(activeInHierarchy_);
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void Node::SetActive(bool active) {
    SUDSY_ENGINE_THREAD_ONLY("Node::SetActive");
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The whole subtree must hold its new flags before Refresh looks at it.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    Engine::Current().scenes().Refresh(*this);
}

// Takes one path part at a time and follows the first child of that name without backtracking:
// with two children "a", of which only the second has a "b", "a/b" gives null.
Node* Node::Find(std::string_view path) {
    Node* node = this;
    while (!path.empty() && node) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b/" finds the same node as "a/b".
        if (part.empty()) continue;
        Node* next = nullptr;
        for (auto& c : node->children_) {
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        }
        node = next;
    }
    return node;
}

// Hands ownership to the caller, who must store the node in another list or it is destroyed.
// scene_ and the cached active flag keep their old values until the caller updates them. The node
// must be in its parent's or scene's list.
std::unique_ptr<Node> Node::Detach() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Node>& n) { return n.get() == this; });
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return owned;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    SUDSY_ENGINE_THREAD_ONLY("Node::SetParent");
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making a node its own child is refused too. A
    // cycle would cut the subtree off from its scene and make the upward walks endless.
    for (Node* p = parent; p; p = p->parent_) {
        if (p == this) {
            LogError(fmt::format("Cannot make '{}' a child of its own descendant '{}'", name_, parent->name_));
            return;
        }
    }
    // World values depend on the current parents, so they are read before the node is detached.
    const Vec3 worldPos = Position();
    const float worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    Scene* scene = parent ? parent->scene_ : scene_;
    std::unique_ptr<Node> owned = Detach();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    SetSceneRecursive(scene);
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // The new local scale is the world scale divided by the new parent's: a world scale of 6
        // under a parent of 2 becomes 3.
        const Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
        // A zero scale up the chain cannot be divided out; keep the local scale then.
        auto div = [](float w, float p, float keep) { return p == 0 ? keep : w / p; };
        localScale_ = {div(worldScale.x, parentScale.x, localScale_.x),
                       div(worldScale.y, parentScale.y, localScale_.y),
                       div(worldScale.z, parentScale.z, localScale_.z)};
    }
    Engine::Current().scenes().Refresh(*this);
}

int Node::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    SUDSY_ENGINE_THREAD_ONLY("Node::SetSiblingIndex");
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    const int current = SiblingIndex();
    if (current < 0) return;
    // The index is the final position, counted after removal: moving A to 2 in [A, B, C] leaves
    // [B, C], and inserting at 2 gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    std::unique_ptr<Node> owned = std::move(siblings[current]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(owned));
}

void Node::SetAsLastSibling() {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Affine2D Node::LocalMatrix() const {
    return Affine2D::FromTRS(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
}

Affine2D Node::LocalToWorld() const {
    Affine2D m = LocalMatrix();
    // Each ancestor multiplies from the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

// x and y go through the parents' full matrices, while z is a plain sum of local depths, untouched
// by scale. SetPosition inverts both parts the same way.
Vec3 Node::Position() const {
    const Vec2 p = parent_ ? parent_->LocalToWorld().Apply(localPosition_.xy()) : localPosition_.xy();
    float z = localPosition_.z;
    for (const Node* n = parent_; n; n = n->parent_) z += n->localPosition_.z;
    return {p.x, p.y, z};
}

void Node::SetPosition(Vec3 world) {
    float parentZ = 0;
    for (const Node* n = parent_; n; n = n->parent_) parentZ += n->localPosition_.z;
    Vec2 local = world.xy();
    if (parent_) {
        Affine2D inverse;
        if (parent_->LocalToWorld().Inverse(inverse)) {
            local = inverse.Apply(world.xy());
        } else {
            local = localPosition_.xy();  // collapsed parent: any local position maps to one point
        }
    }
    localPosition_ = {local.x, local.y, world.z - parentZ};
}

float Node::Rotation() const {
    float r = localRotation_;
    for (const Node* p = parent_; p; p = p->parent_) r += p->localRotation_;
    return r;
}

void Node::SetRotation(float worldDegrees) {
    // Rotations add up along the chain: a world angle of 90 under parents totalling 30 is stored
    // as 60.
    localRotation_ = worldDegrees - (parent_ ? parent_->Rotation() : 0.0f);
}

Vec3 Node::LossyScale() const {
    Vec3 s = localScale_;
    for (const Node* p = parent_; p; p = p->parent_)
        s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

RectTransform& Node::AddRect() {
    // A second call returns the existing rectangle with its values unchanged.
    if (!rect_) rect_ = std::make_unique<RectTransform>();
    return *rect_;
}

Component& Node::AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

Component& Node::Attach(std::unique_ptr<Component> component) {
    SUDSY_ENGINE_THREAD_ONLY("Node::AddComponent");
    Component& ref = *component;
    // The component must know its node and be owned by it before the scene manager is told about
    // it.
    ref.node_ = this;
    components_.push_back(std::move(component));
    Engine::Current().scenes().RefreshComponent(ref);
    return ref;
}

void Destroy(Node* node) {
    if (node) Engine::Current().scenes().RequestDestroy(node);
}

void Destroy(Component* component) {
    if (component) Engine::Current().scenes().RequestDestroy(component);
}

void DontDestroyOnLoad(Node* node) {
    if (node) Engine::Current().scenes().MakePersistent(node);
}

}  // namespace engine
