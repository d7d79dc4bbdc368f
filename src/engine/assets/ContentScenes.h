#pragma once
// Scenes from content: the build list "Scenes/BuildList.json" names the scene of each build
// index (0 start-up, 1 game), and loading index i reads "Scenes/<name>.scene" from the content
// root and makes its roots the roots of the new scene.
#include <string>
#include <vector>

namespace engine {

class Engine;

inline constexpr const char* kBuildListPath = "Scenes/BuildList.json";

// Reads the build list now (a small file, once at start-up) and installs the scene builder.
// A missing or broken build list is logged and leaves the list empty; a scene file that is
// missing or broken is logged and its scene loads empty.
void UseContentScenes(Engine& engine);

}  // namespace engine
