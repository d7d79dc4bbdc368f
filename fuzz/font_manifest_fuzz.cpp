// The font manifest reader on any text: it either gives chains of relative face paths and
// locations that name a chain, or throws AssetError.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/text/FontManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::FontManifest m = engine::ParseFontManifest(text, "fuzz.locations.json");
        for (const auto& chain : m.fonts) {
            if (chain.faces.empty()) std::abort();
            for (const auto& face : chain.faces) {
                const std::filesystem::path p(face);
                if (p.is_absolute()) std::abort();
                for (const auto& part : p)
                    if (part == "..") std::abort();
            }
        }
        for (const auto& l : m.locations)
            if (!m.Find(l.entry)) std::abort();
    } catch (const engine::AssetError&) {
    }
    return 0;
}
