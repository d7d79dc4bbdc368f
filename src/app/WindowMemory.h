#pragma once
// The desktop window between runs: its place and size kept in the preference store, and the
// icon it shows, found beside the executable in the build tree or in the installed icon theme.
#include <filesystem>
#include <optional>

#include "engine/platform/WindowGeometry.h"

namespace engine {
class PreferenceStore;
}

namespace sudsy::app {

// The freedesktop name of the game: its .desktop file, metadata and icon are called this.
inline constexpr const char* kDesktopId = "io.github.sudsy.Sudsy";

// Unset when any of the four keys is missing or unreadable.
std::optional<engine::WindowGeometry> LoadWindowGeometry(engine::PreferenceStore& store);
void SaveWindowGeometry(engine::PreferenceStore& store, const engine::WindowGeometry& geometry);

// The 128 px icon, or empty when neither place has it.
std::filesystem::path FindWindowIcon(const std::filesystem::path& executableFolder);

}  // namespace sudsy::app
