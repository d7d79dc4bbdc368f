#pragma once
// Node templates (".prefab") and scenes (".scene"): JSON node trees with components and their
// fields, loaded by the asset store together with every asset they refer to.
//
// Making an instance: every node is built in the staging scene (so nothing wakes), every
// component is created through the ComponentRegistry service, then the fields of all
// components are bound in tree order (so references to nodes and components of the same tree
// resolve), and only then is the tree attached where it belongs, which wakes it (Awake,
// OnEnable) if that place is live. An unknown component type or a bad field is logged with the
// file and place, and the rest of the tree is still made.
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/JsonFields.h"

namespace engine {

class Node;
class Scene;

class NodeTemplate final : public Asset {
public:
    static constexpr std::string_view kKind = "NodeTemplate";
    explicit NodeTemplate(NodeTree tree) : tree_(std::move(tree)) {}
    std::string_view Kind() const override { return kKind; }

    // A new instance as a child of `parent`, keeping the template's own local position,
    // rotation and scale. Null parent: a new root of the active scene.
    Node* Instantiate(Node* parent) const;
    // A new instance as a root of `scene` (a scene being built stays asleep until it loads).
    Node* InstantiateIn(Scene& scene) const;

    // A new instance, bound and asleep, as a root of the staging scene (for instances nested
    // in other templates and scenes, which attach it themselves).
    Node* BuildDetached() const;

    const NodeDesc& Root() const { return tree_.roots.front(); }
    const AssetRefs& Dependencies() const { return tree_.assets; }

private:
    NodeTree tree_;
    mutable bool reported_ = false;  // unknown component types are logged once per template
};

class SceneAsset final : public Asset {
public:
    static constexpr std::string_view kKind = "SceneAsset";
    explicit SceneAsset(NodeTree tree) : tree_(std::move(tree)) {}
    std::string_view Kind() const override { return kKind; }

    // Makes every root of the file a root of `scene`, in file order. References by path start
    // with a root's name ("Canvas/Button").
    std::vector<Node*> InstantiateInto(Scene& scene) const;

    const std::vector<NodeDesc>& Roots() const { return tree_.roots; }
    const AssetRefs& Dependencies() const { return tree_.assets; }

private:
    NodeTree tree_;
};

}  // namespace engine
