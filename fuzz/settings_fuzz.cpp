// fuzz-seeds: content/Settings/*.json
// Settings come from a file: any bytes must give settings (defaults where wrong), never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/device/AppSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto r = engine::ParseAppSettings(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    // Whatever was read, the package identifier stays a usable one.
    if (r.settings.packageId.empty() || r.settings.version.empty()) __builtin_trap();
    return 0;
}
