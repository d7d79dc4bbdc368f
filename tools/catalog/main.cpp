// sudsy_catalog: assembles the runtime content root and writes its catalog.json.
//
//   sudsy_catalog --root DIR [--mirror SRC]... [--stamp FILE]
//
// Each --mirror folder is copied into the root first (only what changed). The catalog is
// rewritten only when it changes, so what depends on it does not rebuild for nothing. Problems
// (a broken manifest, an address served twice) are printed and make the tool fail, after the
// catalog of everything else has been written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mirror.h"
#include "engine/assets/Catalog.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: sudsy_catalog --root DIR [--mirror SRC]... [--stamp FILE]\n");
    return 2;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root, stamp;
    std::vector<fs::path> mirrors;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--root") root = argv[++i];
        else if (arg == "--mirror") mirrors.emplace_back(argv[++i]);
        else if (arg == "--stamp") stamp = argv[++i];
        else return Usage();
    }
    if (root.empty()) return Usage();

    std::vector<std::string> problems;
    std::error_code ec;
    fs::create_directories(root, ec);
    for (const auto& source : mirrors) {
        auto result = catalogtool::Mirror(source, root, {"CMakeLists.txt"});
        problems.insert(problems.end(), result.problems.begin(), result.problems.end());
    }

    const engine::Catalog catalog = engine::BuildCatalog(root, problems);
    const std::string json = engine::CatalogToJson(catalog);
    const fs::path file = root / std::string(engine::kCatalogFileName);
    if (ReadAll(file) != json) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << json;
        if (!out) {
            std::fprintf(stderr, "sudsy_catalog: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    for (const auto& p : problems) std::fprintf(stderr, "sudsy_catalog: %s\n", p.c_str());
    if (!problems.empty()) return 1;
    if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << "ok\n";
    return 0;
}
