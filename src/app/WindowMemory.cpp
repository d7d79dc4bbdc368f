/*
 * Stores the window's place and size as four integers, reads them back all or nothing, and looks
 * for the icon relative to the executable's folder.
 */
#include "app/WindowMemory.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/device/PreferenceStore.h"

namespace sudsy::app {

namespace {
// Loading and saving both go by index, so this order must match x, y, width, height in each.
constexpr std::array<const char*, 4> kKeys{"WindowX", "WindowY", "WindowW", "WindowH"};
}

std::optional<engine::WindowGeometry> LoadWindowGeometry(engine::PreferenceStore& store) {
    std::array<int, 4> v{};
    for (size_t i = 0; i < kKeys.size(); ++i) {
        const auto read = store.ReadInt(kKeys[i]);
        if (!read.Found()) return std::nullopt;
        const int64_t value = read.ValueOr(0);
        if (value < -100000 || value > 100000) return std::nullopt;  // not a place on any desktop
        v[i] = static_cast<int>(value);
    }
    return engine::WindowGeometry{v[0], v[1], v[2], v[3]};
}

void SaveWindowGeometry(engine::PreferenceStore& store, const engine::WindowGeometry& g) {
    // A window without area is not stored, so the geometry saved before it stays.
    if (g.width <= 0 || g.height <= 0) return;
    const std::array<int, 4> v{g.x, g.y, g.width, g.height};
    // Writes only what changed. INT64_MIN lies outside int's range, so a missing key counts as
    // changed.
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (store.GetInt(kKeys[i], INT64_MIN) != v[i]) store.SetInt(kKeys[i], v[i]);
}

std::filesystem::path FindWindowIcon(const std::filesystem::path& exeDir) {
    const std::string name = std::string(kDesktopId) + ".png";
    const std::filesystem::path relative = std::filesystem::path("icons") / "hicolor" / "128x128" / "apps" / name;
    // With an error code, a path that cannot be examined counts as not found instead of throwing.
    std::error_code ec;
    for (const std::filesystem::path& p : {exeDir / relative, exeDir / ".." / "share" / relative})
        if (std::filesystem::is_regular_file(p, ec)) return p.lexically_normal();
    return {};
}

}  // namespace sudsy::app
