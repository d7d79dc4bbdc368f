#pragma once
// Where the game's content lives (the folder holding catalog.json, Assets/ and Scenes/).
#include <filesystem>

namespace engine {

// In order: `override` when not empty (the --content option), the environment variable
// SUDSY_CONTENT, "content" next to the executable (the build tree: build/content), then
// "../share/sudsy/content" from the executable's folder (an installed game). When none of these
// exists the executable-relative "content" is given, so the catalog error names a sensible path.
std::filesystem::path FindContentRoot(const std::filesystem::path& override = {});

// The folder of the running executable ("" when it cannot be told).
std::filesystem::path ExecutableFolder();

}  // namespace engine
