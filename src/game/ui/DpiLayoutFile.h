#pragma once
// Reads the layout record of each screen-ratio class from Settings/Layout.json. Whatever the
// file lacks or gets wrong keeps the built-in value, with a line saying which and where.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "game/ui/eDPI.h"
#include "game/ui/sDpiValue.h"

namespace sudsy {

struct DpiLayoutResult {
    engine::OrderedMap<eDPI, sDpiValue> values;  // every class, in class order
    std::vector<std::string> errors;              // one line per fault, naming file and place
    std::string info;                             // set when the file is missing
};

// `defaults` holds every class; `source` names the file in the lines.
DpiLayoutResult ParseDpiLayout(std::string_view text, std::string_view source,
                               const engine::OrderedMap<eDPI, sDpiValue>& defaults);
DpiLayoutResult LoadDpiLayout(const std::filesystem::path& file, const engine::OrderedMap<eDPI, sDpiValue>& defaults);

}  // namespace sudsy
