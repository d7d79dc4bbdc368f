/*
 * Turns a JSON font manifest into Font objects. ParseFontManifest checks the text and throws
 * AssetError naming the file and the place in it; LoadManifestFont then looks up one chain and
 * finds each of its faces in the folders listed by FontSearchFolders. Only paths are settled here,
 * and the bytes are left for the Font to read. FontFromBytes and DefaultFont build fonts without a
 * manifest file.
 */
#include "engine/text/FontManifest.h"

#include "engine/core/SafePath.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"

namespace engine {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& file, const std::string& place, const std::string& what) {
    throw AssetError(fmt::format("{}: {}: {}", file, place, what));
}

}  // namespace

// The pointer goes into the manifest's own list, so it holds only while the manifest lives and its
// fonts are not changed.
const FontManifest::Chain* FontManifest::Find(std::string_view name) const {
    for (const auto& c : fonts)
        if (c.name == name) return &c;
    return nullptr;
}

FontManifest ParseFontManifest(std::string_view text, const std::string& file) {
    // With exceptions off, bad JSON comes back as a discarded value, which lets the failure be
    // reported as an AssetError like the others.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) Fail(file, "/", "not valid JSON");
    if (!doc.is_object()) Fail(file, "/", "wants an object");
    FontManifest m;
    // A missing key becomes a null value, which the object check below rejects with the same
    // message as a wrong type.
    const json& fonts = doc.contains("fonts") ? doc["fonts"] : json();
    if (!fonts.is_object() || fonts.empty()) Fail(file, "/fonts", "wants an object of font names to face lists");
    for (auto& [name, faces] : fonts.items()) {
        const std::string place = "/fonts/" + name;
        if (!faces.is_array() || faces.empty()) Fail(file, place, "wants a non-empty list of face files");
        FontManifest::Chain chain{name, {}};
        for (size_t i = 0; i < faces.size(); ++i) {
            // The path is later joined to each search folder, so it must be relative and must not
            // climb out of it.
            if (!faces[i].is_string() || !IsPlainRelativePath(faces[i].get<std::string>()))
                Fail(file, fmt::format("{}/{}", place, i), "wants a relative face path without '..'");
            chain.faces.push_back(faces[i].get<std::string>());
        }
        m.fonts.push_back(std::move(chain));
    }
    if (doc.contains("locations")) {
        const json& locs = doc["locations"];
        if (!locs.is_array()) Fail(file, "/locations", "wants a list");
        for (size_t i = 0; i < locs.size(); ++i) {
            const std::string place = fmt::format("/locations/{}", i);
            const json& l = locs[i];
            if (!l.is_object() || !l.contains("address") || !l["address"].is_string() || !l.contains("entry") ||
                !l["entry"].is_string())
                Fail(file, place, "wants {\"address\": ..., \"entry\": ...}");
            FontManifest::Location loc{l["address"].get<std::string>(), l["entry"].get<std::string>()};
            // The fonts have to be parsed before this point, because each location's entry is
            // looked up among them.
            if (!m.Find(loc.entry)) Fail(file, place + "/entry", "names no font of /fonts: '" + loc.entry + "'");
            m.locations.push_back(std::move(loc));
        }
    }
    if (doc.contains("searchPaths")) {
        const json& paths = doc["searchPaths"];
        if (!paths.is_array()) Fail(file, "/searchPaths", "wants a list of folders");
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!paths[i].is_string()) Fail(file, fmt::format("/searchPaths/{}", i), "wants a folder name");
            m.searchPaths.push_back(paths[i].get<std::string>());
        }
    }
    return m;
}

// The order is the priority, since the first folder holding a face wins: the environment variable,
// then the manifest's own paths, then the system folders. Empty parts of the variable are dropped,
// so "/a::/b" gives /a and /b.
std::vector<std::filesystem::path> FontSearchFolders(const FontManifest& manifest) {
    std::vector<std::filesystem::path> folders;
    if (const char* env = std::getenv("SUDSY_FONT_PATH")) {
        std::stringstream ss(env);
        std::string part;
        while (std::getline(ss, part, ':'))
            if (!part.empty()) folders.emplace_back(part);
    }
    for (const auto& p : manifest.searchPaths) folders.emplace_back(p);
    folders.emplace_back("/usr/share/fonts/truetype");
    folders.emplace_back("/usr/share/fonts");
    return folders;
}

// Every face of the chain must be found, or the whole load throws; a chain is never shortened
// silently. Faces keep the manifest's order, which decides the one that draws a character.
std::shared_ptr<Font> LoadManifestFont(const FontManifest& manifest, const std::string& entry, const std::string& file) {
    const FontManifest::Chain* chain = manifest.Find(entry);
    if (!chain) Fail(file, "/fonts", "has no font '" + entry + "'");
    const auto folders = FontSearchFolders(manifest);
    std::vector<Font::Face> faces;
    for (size_t i = 0; i < chain->faces.size(); ++i) {
        // Found now, read when a text first needs it.
        std::filesystem::path found;
        for (const auto& folder : folders) {
            const auto candidate = folder / chain->faces[i];
            std::error_code ec;
            // The error code overload keeps a missing or unreachable folder from throwing, so the
            // search moves on to the next. Checking read access now lets an unreadable copy give
            // way to a readable one in a later folder.
            if (!std::filesystem::is_regular_file(candidate, ec) || ::access(candidate.c_str(), R_OK) != 0) continue;
            found = candidate;
            break;
        }
        if (found.empty())
            Fail(file, fmt::format("/fonts/{}/{}", entry, i),
                 "face '" + chain->faces[i] + "' is not installed (see the font packages in scripts/packages.txt)");
        faces.push_back({found.string(), nullptr});
    }
    return std::make_shared<Font>(std::move(faces));
}

// The bytes are handed over already filled in, so the font never opens `file`; it serves as the
// name in messages.
std::shared_ptr<Font> FontFromBytes(std::string bytes, const std::string& file) {
    if (bytes.empty()) throw AssetError(file + ": empty font file");
    return std::make_shared<Font>(std::vector<Font::Face>{{file, std::make_shared<const std::string>(std::move(bytes))}});
}

// Callers share one font while any of them holds it; after the last lets go, the next call builds
// it anew. Null means a face was not found, and as that is not cached, the next call searches
// again.
std::shared_ptr<Font> DefaultFont() {
    static std::mutex mutex;
    static std::weak_ptr<Font> cached;
    std::lock_guard lock(mutex);
    if (auto f = cached.lock()) return f;
    FontManifest m;
    m.fonts.push_back({"default", {"dejavu/DejaVuSans.ttf", "droid/DroidSansFallbackFull.ttf"}});
    try {
        auto f = LoadManifestFont(m, "default", "default font");
        f->SetIdentity("default", "");
        cached = f;
        return f;
    } catch (const AssetError&) {
        return nullptr;
    }
}

}  // namespace engine
