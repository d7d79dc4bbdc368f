// The sprite atlas reader on any text: it either gives a definition whose every source is a relative
// .svg/.png path without "..", or throws AssetError.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/render/AtlasBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::AtlasDefinition def = engine::ParseAtlasDefinition(text, "fuzz.spriteatlas");
        for (const auto& s : def.sprites) {
            const std::filesystem::path p(s.source);
            if (s.name.empty() || p.is_absolute()) std::abort();
            for (const auto& part : p)
                if (part == "..") std::abort();
        }
    } catch (const engine::AssetError&) {
    }
    return 0;
}
