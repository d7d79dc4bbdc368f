#pragma once
// Parsing a content file's JSON text, with the failure every content reader reports the same way.
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"

namespace engine {

// The document in `text`, read from `file`; an AssetError naming the file (and the byte) when it
// is not JSON. Member order is kept, as the files are written.
inline nlohmann::ordered_json ParseContentJson(std::string_view text, const std::string& file) {
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::parse_error& e) {
        throw AssetError(fmt::format("{}: byte {}: not valid JSON ({})", file, e.byte, e.what()));
    } catch (const nlohmann::ordered_json::exception& e) {  // a number too large for any type, and the like
        throw AssetError(fmt::format("{}: not valid JSON ({})", file, e.what()));
    }
}

}  // namespace engine
