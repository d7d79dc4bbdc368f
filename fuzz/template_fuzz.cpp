// Templates, scenes, data assets and build lists: every parser over the same bytes, then an
// instance of whatever parsed, with every field read in every way a binder can read it.
// fuzz-seeds: content/**/*.prefab content/**/*.scene content/**/*.asset content/Scenes/*.json fuzz/seeds/template/*
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/JsonFields.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/CurveFields.h"

namespace {

using namespace engine;

class Reader final : public Component {};

// Reads every field every way, nested objects too (bounded, as a binder would be).
void ReadAll(const FieldReader& f, int depth) {
    if (depth > 8) return;
    for (const std::string& name : f.FieldNames()) {
        (void)f.Has(name);
        (void)f.Bool(name);
        (void)f.Int(name);
        (void)f.Number(name);
        (void)f.Text(name);
        (void)f.Vector2(name);
        (void)f.Vector3(name);
        (void)f.ColorValue(name);
        (void)f.TextList(name);
        (void)f.NumberList(name);
        (void)f.Vector3List(name);
        (void)f.NodeRef(name);
        (void)f.NodeRefList(name);
        (void)f.ComponentRef(name);
        (void)f.AssetRef(name);
        (void)f.AssetRefList(name);
        if (auto o = f.Object(name)) {
            (void)ReadAnimationCurve(*o).Evaluate(0.5f);
            ReadAll(*o, depth + 1);
        }
        for (auto& o : f.ObjectList(name)) ReadAll(*o, depth + 1);
    }
    (void)f.Where();
}

// Every type the tree names is known, except those starting with "X", which stay unknown.
void RegisterTypes(ComponentRegistry& registry, const NodeDesc& desc) {
    for (const auto& c : desc.components)
        if (!c.type.empty() && c.type[0] != 'X' && !registry.Has(c.type))
            registry.Register<Reader>(c.type, [](Reader&, const FieldReader& f) { ReadAll(f, 0); });
    for (const auto& child : desc.children) RegisterTypes(registry, child);
}

Engine& TheEngine() {
    static Engine* engine = new Engine(EngineConfig{1});  // lives for the whole run
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = TheEngine();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto& registry = engine.Service<ComponentRegistry>();
    for (const bool scene : {false, true}) {
        std::vector<std::string> problems;
        try {
            NodeTree tree = ParseNodeTree(text, "fuzz.prefab", scene, problems);
            for (const auto& root : tree.roots) RegisterTypes(registry, root);
            if (scene) {
                SceneAsset asset(std::move(tree));
                for (Node* root : asset.InstantiateInto(engine.scenes().StagingScene())) Destroy(root);
            } else {
                NodeTemplate asset(std::move(tree));
                Node* parent = Node::Create("Parent");
                asset.Instantiate(parent);
                Destroy(parent);
            }
        } catch (const std::exception&) {
        }
    }
    try {
        std::vector<std::string> problems;
        DataAssetData data = ParseDataAsset(text, "fuzz.asset", problems);
        BindContext context;
        context.file = "fuzz.asset";
        ReadAll(*ReadFields(data.fields, "/fields", context), 0);
    } catch (const std::exception&) {
    }
    try {
        (void)ParseBuildList(text, "BuildList.json");
    } catch (const std::exception&) {
    }
    engine.RunFrame();  // wakes, starts and destroys what was made
    return 0;
}
