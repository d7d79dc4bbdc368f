// The .spriteatlas reader (the one JSON translation unit of the renderer).
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <set>

#include "engine/core/SafePath.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/AtlasBuilder.h"

namespace engine {

namespace {

// Throws and does not return, so the checks in ParseAtlasDefinition need no else branch. The place
// is a slash path into the document: a bad name in the third sprite is reported at
// "/sprites/2/name".
[[noreturn]] void Fail(const std::string& file, const std::string& place, const std::string& what) {
    throw AssetError(fmt::format("{}: {}: {}", file, place, what));
}

}  // namespace

AtlasDefinition ParseAtlasDefinition(std::string_view text, const std::string& file) {
    using nlohmann::json;
    // With exceptions turned off, a syntax error gives a discarded value, so it too is reported as
    // an AssetError that names the file.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) Fail(file, "/", "not valid JSON");
    if (!doc.is_object()) Fail(file, "/", "wants an object with \"sprites\"");
    AtlasDefinition def;
    if (doc.contains("padding")) {
        if (!doc["padding"].is_number_integer() || doc["padding"].get<int>() < 0 || doc["padding"].get<int>() > 64)
            Fail(file, "/padding", "wants a whole number of pixels from 0 to 64");
        def.padding = doc["padding"].get<int>();
    }
    // The list must be present, but an empty one passes and gives a definition without sprites.
    if (!doc.contains("sprites") || !doc["sprites"].is_array()) Fail(file, "/sprites", "wants a list of sprites");
    std::set<std::string> names;
    const json& sprites = doc["sprites"];
    for (size_t i = 0; i < sprites.size(); ++i) {
        const std::string place = fmt::format("/sprites/{}", i);
        const json& s = sprites[i];
        if (!s.is_object()) Fail(file, place, "wants {\"name\": ..., \"source\": ...}");
        AtlasDefinition::Entry e;
        // The order of these tests matters: operator[] on a const object needs the key to exist,
        // and get<std::string>() throws the library's own error on another type.
        if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
            Fail(file, place + "/name", "wants the sprite's name");
        e.name = s["name"].get<std::string>();
        // The set spans the whole list, so the later of two equal names is the one reported.
        if (!names.insert(e.name).second) Fail(file, place + "/name", "repeats the name '" + e.name + "'");
        if (!s.contains("source") || !s["source"].is_string() || !IsPlainRelativePath(s["source"].get<std::string>()))
            Fail(file, place + "/source", "wants a path below the atlas's folder (no '..', not absolute)");
        e.source = s["source"].get<std::string>();
        // The extension keeps its dot and its case, so "a.PNG" is refused.
        const std::string ext = std::filesystem::path(e.source).extension().string();
        if (ext != ".svg" && ext != ".png") Fail(file, place + "/source", "wants an .svg or .png file");
        // Without a pivot the entry keeps its default.
        if (s.contains("pivot")) {
            const json& p = s["pivot"];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                Fail(file, place + "/pivot", "wants [x, y] in 0..1");
            e.pivot = {p[0].get<float>(), p[1].get<float>()};
        }
        def.sprites.push_back(std::move(e));
    }
    return def;
}

}  // namespace engine
