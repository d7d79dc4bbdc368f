#pragma once
// The catalog of addressable assets: written at build time by tools/catalog from the content
// root, read by the asset store at start. One locator; its keys are every address and every
// label (the folder of each file, plus labels a manifest declares); a key finds one or more
// locations, so one location can be found under several keys.
//
// Files named "*.locations.json" anywhere under the root are manifests: they declare addresses
// that the manifest file itself serves, each with an entry name handed to the decoder (the font
// manifest maps font addresses to the system's font files this way).
//
// The JSON of both lives in Catalog.cpp only.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SafePath.h"

namespace engine {

inline constexpr std::string_view kAddressableRoot = "Assets/AddressableAssets/";
inline constexpr std::string_view kCatalogFileName = "catalog.json";
inline constexpr std::string_view kManifestSuffix = ".locations.json";

struct CatalogLocation {
    std::string address;  // "Assets/AddressableAssets/Table/ValueTable.json"
    std::string path;     // the file below the content root that serves it
    std::string entry;    // manifest entry name, "" for a plain file
    std::string kind;     // the kind a manifest declares for it, "" to go by the extension
    bool operator==(const CatalogLocation&) const = default;
};

struct CatalogKey {
    std::string key;
    std::vector<size_t> locations;  // indexes into CatalogLocator::locations
    bool operator==(const CatalogKey&) const = default;
};

struct CatalogLocator {
    std::string id;
    std::vector<CatalogLocation> locations;  // sorted by address
    std::vector<CatalogKey> keys;            // every address in order, then every label in order
    bool operator==(const CatalogLocator&) const = default;
};

struct Catalog {
    std::vector<CatalogLocator> locators;
    bool operator==(const Catalog&) const = default;
};

// One address a manifest declares.
struct ManifestEntry {
    std::string address;
    std::string entry;
    std::string kind;
    std::vector<std::string> labels;
};


// Scans the content root. Problems (a broken manifest, an address declared twice) are
// appended as messages naming the file and place; the rest is still catalogued.
Catalog BuildCatalog(const std::filesystem::path& root, std::vector<std::string>& problems);

std::string CatalogToJson(const Catalog& catalog);
// Throws AssetError naming `file` and the place of the first thing that does not fit.
Catalog ParseCatalogJson(std::string_view text, const std::string& file);
std::vector<ManifestEntry> ParseLocationsManifest(std::string_view text, const std::string& file);

}  // namespace engine
