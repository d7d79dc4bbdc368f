#pragma once
// Text from outside (arguments, paths) put into a message: at most a short prefix, so one huge
// argument cannot bury the message it is part of.
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t kShownPrefix = 60;

// `text`, or its first 60 bytes and "…" when longer (never cutting a UTF-8 sequence in two).
inline std::string Shortened(std::string_view text) {
    if (text.size() <= kShownPrefix) return std::string(text);
    size_t cut = kShownPrefix;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "…";
}

// Shortened(text) in single quotes. Built by appending: `"'" + string` inserts at the front, and
// GCC 12 reports a false -Wrestrict on that insert in Release builds.
inline std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(kShownPrefix + 5);
    quoted += '\'';
    quoted += Shortened(text);
    quoted += '\'';
    return quoted;
}

}  // namespace engine
