#pragma once
// Keeps a copy of a source folder inside the runtime content root: copies what is new or
// changed and removes what an earlier run copied but the source no longer has. Files that
// other tools generate into the root are never touched.
#include <filesystem>
#include <string>
#include <vector>

namespace catalogtool {

struct MirrorResult {
    size_t copied = 0;
    size_t removed = 0;
    std::vector<std::string> problems;
};

// `skip` lists paths relative to `source` that are not content (its CMakeLists.txt).
MirrorResult Mirror(const std::filesystem::path& source, const std::filesystem::path& root,
                    const std::vector<std::string>& skip);

}  // namespace catalogtool
