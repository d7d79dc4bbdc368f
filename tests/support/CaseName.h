#pragma once
// Readable names for the cases of parameterised suites: "3_seed_needs_a_value" instead of
// "3" or a dump of the case's bytes.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

// The case's number (so names stay unique) and its text with letters and digits kept, every run
// of anything else made one '_', cut to a readable length.
inline std::string CaseName(size_t index, std::string_view text) {
    std::string name = std::to_string(index);
    bool gap = true;
    for (char c : text) {
        if (name.size() >= 48) break;
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (name == std::to_string(index)) name += "_symbols_only";
    return name;
}

}  // namespace testsupport
