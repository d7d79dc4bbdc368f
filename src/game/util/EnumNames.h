#pragma once
// Name tables of the game's enumerations. Member identifiers double as asset, state, sound and
// colour names, so every enumeration has a table of (value, identifier) pairs:
//
//   template <> struct EnumTable<eBundle> {
//       static constexpr EnumEntry<eBundle> kEntries[] = {{eBundle::Game, "Game"}, ...};
//   };
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace sudsy {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

template <class E>
struct EnumTable;

// The member's identifier, or the empty text for a value that is no member.
template <class E>
constexpr std::string_view EnumName(E value) {
    for (const auto& e : EnumTable<E>::kEntries)
        if (e.value == value) return e.name;
    return {};
}

// The identifier, or the decimal number for a value that is no member.
template <class E>
std::string EnumToString(E value) {
    const std::string_view name = EnumName(value);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The member with exactly this identifier (case matters).
template <class E>
constexpr std::optional<E> EnumParse(std::string_view name) {
    for (const auto& e : EnumTable<E>::kEntries)
        if (e.name == name) return e.value;
    return std::nullopt;
}

template <class E>
constexpr bool EnumDefined(E value) {
    for (const auto& e : EnumTable<E>::kEntries)
        if (e.value == value) return true;
    return false;
}

}  // namespace sudsy
