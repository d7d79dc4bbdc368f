// The asset store: a group preload of many small files (request to completion, frames
// included), and making instances of a template of popup size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Catalog.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace {

namespace fs = std::filesystem;

// A scratch content folder, emptied when built and removed when destroyed. The process id keeps
// parallel runs apart, but two Folders alive in one process would share a path, and the second
// would delete the first one's files.
class Folder {
public:
    Folder() : path_(fs::temp_directory_path() / ("sudsy-bench-assets-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((path_ / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a catalog is built from it.
        std::ofstream(path_ / relative) << text;
    }
    // Call it after the last content file is written, since the catalog is built from what the
    // folder holds at that moment.
    void WriteCatalog() const {
        std::vector<std::string> problems;
        Write("catalog.json", engine::CatalogToJson(engine::BuildCatalog(path_, problems)));
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// state.range(0) table files of about 2 KB, loaded as one list like a group preload.
void BM_GroupPreload(benchmark::State& state) {
    // Declared before the engine, so it is destroyed after it and the files outlast the store that
    // reads them.
    Folder folder;
    const int count = static_cast<int>(state.range(0));
    // 2,012 bytes that parse as an empty array: the padding gives the file its size without adding
    // rows.
    const std::string text = "{\"rows\": [" + std::string(2000, ' ') + "]}";
    for (int i = 0; i < count; ++i) folder.Write("Assets/AddressableAssets/Table/T" + std::to_string(i) + ".json", text);
    folder.WriteCatalog();
    engine::Engine engine;
    auto& store = engine.Service<engine::AssetStore>();
    // The root must be set before InitializeNow, and the locator used below is taken once that has
    // run.
    store.SetContentRoot(folder.Path());
    store.InitializeNow();
    std::vector<const engine::ResourceLocation*> locations;
    store.Locators()[0]->Locate("Assets/AddressableAssets/Table", locations);
    for (auto _ : state) {
        // The load is finished by running frames, so their cost is part of the measured time.
        auto task = store.LoadLocations(locations);
        while (!task.IsDone()) engine.RunFrame();
        benchmark::DoNotOptimize(task.Result().size());
    }
    // Makes the reported rate files per second: 5 iterations of 200 files count as 1,000 items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GroupPreload)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

class Field final : public engine::Component {
public:
    double value = 0;
    engine::Node* target = nullptr;
};

// A popup-sized template: 1 + 6 x 4 nodes, two bound components each, references included.
void BM_Instantiate(benchmark::State& state) {
    Folder folder;
    std::string children;
    for (int i = 0; i < 6; ++i) {
        std::string grand;
        for (int j = 0; j < 3; ++j)
            grand += std::string(j ? "," : "") + R"({"name": "L)" + std::to_string(j) +
                     R"(", "rect": {"size": [100, 40]}, "components": [{"type": "Field", "fields": {"value": 2}}, {"type": "Field"}]})";
        // Each row's target names the second leaf of Row0, so rows 1 to 5 hold a reference outside
        // their own children.
        children += std::string(i ? "," : "") + R"({"name": "Row)" + std::to_string(i) +
                    R"(", "position": [0, 1], "components": [{"type": "Field", "fields": {"value": 1, "target": "Row0/L1"}}, {"type": "Field"}], "children": [)" +
                    grand + "]}";
    }
    folder.Write("Assets/AddressableAssets/Prefab/UI/Popup.prefab", R"({"components": [{"type": "Field"}], "children": [)" + children + "]}");
    folder.WriteCatalog();
    engine::Engine engine;
    // Registered before the template is loaded, because its JSON names the type "Field"; this
    // callback copies the JSON fields into the component.
    engine.Service<engine::ComponentRegistry>().Register<Field>("Field", [](Field& f, const engine::FieldReader& r) {
        f.value = r.Number("value");
        f.target = r.NodeRef("target");
    });
    auto& store = engine.Service<engine::AssetStore>();
    store.SetContentRoot(folder.Path());
    store.InitializeNow();
    // Loaded once, outside the loop, so reading and parsing the file are not timed.
    auto tmpl = std::dynamic_pointer_cast<engine::NodeTemplate>(store.LoadNow("Assets/AddressableAssets/Prefab/UI/Popup.prefab"));
    engine::Node* parent = engine::Node::Create("Canvas");
    for (auto _ : state) {
        engine::Node* popup = tmpl->Instantiate(parent);
        benchmark::DoNotOptimize(popup);
        // Teardown is kept out of the timing. No frame runs in this loop, so FlushDestroyed is
        // called by hand; otherwise destroyed popups would wait and pile up from one iteration to
        // the next.
        state.PauseTiming();
        engine::Destroy(popup);
        engine.scenes().FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMicrosecond);

}  // namespace
