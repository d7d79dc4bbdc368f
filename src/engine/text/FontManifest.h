#pragma once
// The font manifest (content/Fonts/*.locations.json): the addresses the game loads fonts from,
// and for each font name its chain of face files, looked up in the system's font folders
// (SUDSY_FONT_PATH, colon-separated, is searched first). Documented in docs/formats.md.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Font.h"

namespace engine {

struct FontManifest {
    struct Location {
        std::string address;
        std::string entry;  // a name of `fonts`
    };
    struct Chain {
        std::string name;
        std::vector<std::string> faces;  // relative to a search folder
    };
    std::vector<Location> locations;
    std::vector<Chain> fonts;
    std::vector<std::string> searchPaths;

    const Chain* Find(std::string_view name) const;
};

// Parses a manifest; throws AssetError naming `file` and the place on anything that does not fit.
FontManifest ParseFontManifest(std::string_view text, const std::string& file);
// The folders searched for faces, in order.
std::vector<std::filesystem::path> FontSearchFolders(const FontManifest& manifest);
// The font `entry` of a manifest, its faces read; throws AssetError when a face is missing.
std::shared_ptr<Font> LoadManifestFont(const FontManifest& manifest, const std::string& entry, const std::string& file);
// A font of one face from a font file's bytes.
std::shared_ptr<Font> FontFromBytes(std::string bytes, const std::string& file);
// A plain sans-serif chain with CJK fallback, for tools and texts that name no font; null
// when the system has neither face.
std::shared_ptr<Font> DefaultFont();

}  // namespace engine
