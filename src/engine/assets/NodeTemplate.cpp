/*
 * Turns a parsed node tree into live nodes in two passes. The first creates the nodes and
 * components in the staging scene; the second binds component fields, so a field can refer to a
 * node or component that stands later in the file. One builder serves one making and holds the
 * lists that the second pass and the lookups read. A nested template runs both passes in a builder
 * of its own while the outer first pass is still going. Finished roots stay in staging, go under a
 * parent or move to a scene, depending on the entry point.
 */
#include "engine/assets/NodeTemplate.h"

#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// One making of a tree: the nodes and components it created, for binding and references.
class TreeBuilder {
public:
    TreeBuilder(const NodeTree& tree, const std::string& file, bool reportUnknown)
        : tree_(tree), registry_(Engine::Current().Service<ComponentRegistry>()), reportUnknown_(reportUnknown) {
        context_.file = file;
        context_.assets = &tree.assets;
        // The lambda captures this, so the builder must stay at one address while its context is
        // in use.
        context_.findComponent = [this](Node& node, std::string_view type) { return FindComponent(node, type); };
    }

    // Builds every root in the staging scene and binds all fields; nothing has woken yet.
    std::vector<Node*> Build(bool scene) {
        Scene& staging = Engine::Current().scenes().StagingScene();
        for (const NodeDesc& desc : tree_.roots) roots_.push_back(Make(desc, nullptr, staging));
        if (scene) {
            context_.findNode = [this](std::string_view path) { return FindInScene(path); };
        } else {
            // Needs a tree with at least one root. Paths in a template start below that root,
            // while scene paths begin with a root's name.
            Node* root = roots_.front();
            context_.findNode = [root](std::string_view path) { return root->Find(path); };
        }
        // Holds only this file's components; those of nested templates were bound by their own
        // builders.
        for (auto& [component, desc] : created_) Bind(*component, *desc);
        return roots_;
    }

private:
    // A node of the file (under `parent`, or a root of the staging scene), or an instance of
    // the template it names.
    Node* Make(const NodeDesc& desc, Node* parent, Scene& staging) {
        if (!desc.templateAddress.empty()) return MakeInstance(desc, parent, staging);
        Node* node = parent ? Node::Create(desc.name, parent) : Node::CreateIn(desc.name, staging);
        Place(*node, desc, ~0u);
        Fill(*node, desc);
        return node;
    }

    // Applies only the members whose bits are set. With given = 5 (kName | kPosition) an instance
    // is renamed and moved but keeps its template's rotation, scale, rect and active state; ~0u
    // applies them all, defaults included.
    void Place(Node& node, const NodeDesc& desc, unsigned given) {
        if (given & NodeDesc::kName) node.SetName(desc.name);
        if (given & NodeDesc::kPosition) node.SetLocalPosition(desc.position);
        if (given & NodeDesc::kRotation) node.SetLocalRotation(desc.rotation);
        if (given & NodeDesc::kScale) node.SetLocalScale(desc.scale);
        if ((given & NodeDesc::kRect) && desc.rect) node.AddRect() = *desc.rect;
        if (given & NodeDesc::kActive) node.SetActive(desc.active);
    }

    // The nested template is made on its own (its fields bound against its own tree), then its
    // root takes the members this file gives and the components and children it adds.
    Node* MakeInstance(const NodeDesc& desc, Node* parent, Scene& staging) {
        const NodeTemplate* nested = nullptr;
        if (context_.assets) {
            auto it = context_.assets->find(desc.templateAddress);
            // A null entry for a failed dependency and an asset of another kind both give null
            // here, and so end in the empty node below.
            if (it != context_.assets->end()) nested = dynamic_cast<const NodeTemplate*>(it->second.get());
        }
        Node* root = nullptr;
        if (nested) {
            root = nested->BuildDetached();
            if (parent) root->SetParent(parent, false);
        } else {
            LogError(fmt::format("{}: {}: '{}' is not a loaded template (an empty node is used)", context_.file,
                                 desc.where.empty() ? "/" : desc.where, desc.templateAddress));
            root = parent ? Node::Create(desc.name, parent) : Node::CreateIn(desc.name, staging);
        }
        // The substitute node has no template values to keep, so it takes every member.
        Place(*root, desc, nested ? desc.given : ~0u);
        Fill(*root, desc);
        return root;
    }

    void Fill(Node& node, const NodeDesc& desc) {
        for (const ComponentDesc& c : desc.components) {
            std::unique_ptr<Component> component = registry_.Create(c.type);
            if (!component) {
                if (reportUnknown_)
                    LogError(fmt::format("{}: {}: unknown component type '{}' (left out)", context_.file, c.where, c.type));
                continue;
            }
            Component& added = node.AddComponent(std::move(component));
            if (!c.enabled) added.SetEnabled(false);
            created_.emplace_back(&added, &c);
            // Remembers the type name the file used, which FindComponent compares in place of
            // TypeName(). Components from nested templates have no entry and fall back to
            // TypeName().
            types_.emplace(&added, c.type);
        }
        Scene& staging = Engine::Current().scenes().StagingScene();
        for (const NodeDesc& child : desc.children) Make(child, &node, staging);
    }

    // A throw while binding is logged and costs only the rest of this component's fields; the
    // component stays and the next ones are still bound.
    void Bind(Component& component, const ComponentDesc& desc) {
        auto reader = ReadFields(desc.fields, desc.where + "/fields", context_);
        try {
            registry_.Bind(desc.type, component, *reader);
        } catch (const std::exception& e) {
            LogError(fmt::format("{}: {}: reading the fields of {} failed: {}", context_.file, desc.where, desc.type, e.what()));
        }
    }

    Component* FindComponent(Node& node, std::string_view type) {
        for (auto& c : node.Components()) {
            auto it = types_.find(c.get());
            if (it != types_.end() ? it->second == type : c->TypeName() == type) return c.get();
        }
        return nullptr;
    }

    // "Menu/Panel/Title" splits into root "Menu" and rest "Panel/Title"; "Menu" alone leaves an
    // empty rest. Among roots of the same name the first decides, even if the rest is not found
    // under it.
    Node* FindInScene(std::string_view path) {
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (Node* root : roots_)
            if (root->Name() == first) return root->Find(rest);
        return nullptr;
    }

    const NodeTree& tree_;
    ComponentRegistry& registry_;
    bool reportUnknown_;
    BindContext context_;
    std::vector<Node*> roots_;
    // Points into tree_, which must therefore outlive the builder.
    std::vector<std::pair<Component*, const ComponentDesc*>> created_;
    std::unordered_map<const Component*, std::string> types_;
};

}  // namespace

Node* NodeTemplate::BuildDetached() const {
    TreeBuilder builder(tree_, Address(), !reported_);
    // Shared by the three template entry points, so unknown component types are logged on the
    // first making only, though they are left out every time.
    reported_ = true;
    return builder.Build(false).front();
}

Node* NodeTemplate::Instantiate(Node* parent) const {
    if (!parent) return InstantiateIn(Engine::Current().scenes().ActiveScene());
    TreeBuilder builder(tree_, Address(), !reported_);
    reported_ = true;
    Node* root = builder.Build(false).front();
    root->SetParent(parent, false);
    return root;
}

Node* NodeTemplate::InstantiateIn(Scene& scene) const {
    TreeBuilder builder(tree_, Address(), !reported_);
    reported_ = true;
    Node* root = builder.Build(false).front();
    Engine::Current().scenes().MoveToScene(root, scene);
    return root;
}

std::vector<Node*> SceneAsset::InstantiateInto(Scene& scene) const {
    TreeBuilder builder(tree_, Address(), true);
    std::vector<Node*> roots = builder.Build(true);
    // Moves begin only after the whole scene is bound, since fields may refer from one root to
    // another.
    for (Node* root : roots) Engine::Current().scenes().MoveToScene(root, scene);
    return roots;
}

}  // namespace engine
