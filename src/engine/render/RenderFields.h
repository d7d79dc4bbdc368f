#pragma once
// Field readers shared by the registrations of drawing and UI components.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/FieldReader.h"

namespace engine {

struct Sprite;
class Font;

// A named value of a small enumeration; an unknown name is reported and gives `fallback`.
template <class E, size_t N>
E ReadEnum(const FieldReader& f, std::string_view field, const std::array<std::pair<const char*, E>, N>& names,
           E fallback) {
    if (!f.Has(field)) return fallback;
    const std::string text = f.Text(field);
    for (auto& [name, value] : names)
        if (text == name) return value;
    f.Error(std::string(field) + ": unknown value '" + text + "'");
    return fallback;
}

// "sprite": {"atlas": "<address of a .spriteatlas>", "name": "<sprite in it>"}
std::shared_ptr<const Sprite> ReadSprite(const FieldReader& f, std::string_view field);
// "font": "<address of a font>"; null (and reported) when it is not a font.
std::shared_ptr<Font> ReadFont(const FieldReader& f, std::string_view field);

}  // namespace engine
