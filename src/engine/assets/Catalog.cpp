/*
 * Walks the content root, sorts what it finds into a catalog, and converts catalogs to JSON and
 * back. Plain files are gathered first and manifests after them, so a file on disk takes an
 * address before a manifest can claim it. The two parsers throw at the first thing that does not
 * fit; BuildCatalog catches that, notes the problem and carries on without the broken manifest.
 * Keys refer to locations by index, so the order of the locations must not change once keys exist.
 */
#include "engine/assets/Catalog.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/assets/JsonText.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view kLocatorId = "Content";
// Written to the catalog and compared for equality on reading, so a new number makes existing
// catalog files unreadable until they are built again.
constexpr int kCatalogVersion = 1;

// Messages read "file: place: what", with the place as a JSON pointer. The pointer of the root is
// empty and is shown as "/".
[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
    throw AssetError(fmt::format("{}: {}: {}", file, where.empty() ? "/" : where, what));
}

// Either the member exists with the asked type or this throws, so callers can call get<>() on the
// result without checking. The result is a reference into `object`, which has to outlive it.
const Json& Member(const Json& object, const char* name, Json::value_t type, const std::string& file,
                   const std::string& where) {
    auto it = object.find(name);
    if (it == object.end()) Fail(file, where, fmt::format("'{}' is missing", name));
    // A number must have been parsed as unsigned: 1 fits, while -1 and 1.0 do not.
    const bool fits = type == Json::value_t::number_unsigned ? it->is_number_unsigned() : it->type() == type;
    if (!fits) Fail(file, where + "/" + name, fmt::format("'{}' has the wrong type", name));
    return *it;
}

// A missing member reads as "", which matches CatalogToJson leaving empty texts out. A null or
// another type is an error.
std::string OptionalText(const Json& object, const char* name, const std::string& file, const std::string& where) {
    auto it = object.find(name);
    if (it == object.end()) return {};
    if (!it->is_string()) Fail(file, where + "/" + name, fmt::format("'{}' must be a text", name));
    return it->get<std::string>();
}

void RequireAddress(const std::string& address, const std::string& file, const std::string& where) {
    if (!address.starts_with(kAddressableRoot) || !IsPlainRelativePath(address))
        Fail(file, where, fmt::format("'{}' is not an address below {}", address, kAddressableRoot));
}

std::string Generic(const fs::path& p) { return p.generic_string(); }

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Each folder on the way counts, so ".cache/a.json" is hidden too. The path has to be relative to
// the root, or a dot folder above the root would hide everything.
bool IsHidden(const fs::path& relative) {
    for (const auto& part : relative)
        if (part.native().starts_with('.')) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- building

Catalog BuildCatalog(const fs::path& root, std::vector<std::string>& problems) {
    // The sorted containers give the order CatalogLocator promises, and keep the catalog
    // independent of the order in which the file system lists its entries.
    std::map<std::string, CatalogLocation> byAddress;
    std::map<std::string, std::set<std::string>> labels;  // label -> addresses
    std::vector<fs::path> manifests;

    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        problems.push_back(fmt::format("{}: cannot list the content root ({})", Generic(root), ec.message()));
        return {};
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec)) continue;
        const fs::path relative = it->path().lexically_relative(root);
        const std::string rel = Generic(relative);
        if (IsHidden(relative) || rel == kCatalogFileName) continue;
        // Tested before the addressable root, so a manifest can lie anywhere below the content
        // root. It gets no address of its own.
        if (rel.ends_with(kManifestSuffix)) {
            manifests.push_back(relative);
            continue;
        }
        if (!rel.starts_with(kAddressableRoot)) continue;
        if (!IsPlainRelativePath(rel)) {
            problems.push_back(fmt::format("{}: not a usable address (left out)", rel));
            continue;
        }
        byAddress[rel] = {rel, rel, "", ""};
        // The folder becomes the label: "Assets/AddressableAssets/Table/ValueTable.json" is found
        // under "Assets/AddressableAssets/Table", but not under the folders above that.
        labels[Generic(relative.parent_path())].insert(rel);
    }
    // When two manifests declare the same address, the first in path order wins, so the order has
    // to be fixed.
    std::sort(manifests.begin(), manifests.end());
    for (const fs::path& manifest : manifests) {
        const std::string file = Generic(manifest);
        try {
            // The whole manifest is parsed before its first entry is added, so one that throws
            // halfway contributes nothing.
            for (auto& e : ParseLocationsManifest(ReadAll(root / manifest), file)) {
                if (byAddress.count(e.address)) {
                    problems.push_back(fmt::format("{}: '{}' is served twice (left out here)", file, e.address));
                    continue;
                }
                byAddress[e.address] = {e.address, file, e.entry, e.kind};
                labels[Generic(fs::path(e.address).parent_path())].insert(e.address);
                for (auto& label : e.labels) labels[label].insert(e.address);
            }
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }

    CatalogLocator locator;
    locator.id = kLocatorId;
    std::map<std::string, size_t> index;
    // Indexes are given out here, once all files and manifests are in. Walking the map in order
    // gives the address at position i both key i and location i: of A, B and C, key B gets {1}.
    for (auto& [address, location] : byAddress) {
        index[address] = locator.locations.size();
        locator.keys.push_back({address, {locator.locations.size()}});
        locator.locations.push_back(location);
    }
    for (auto& [label, addresses] : labels) {
        if (byAddress.count(label)) continue;  // a label never shadows an address
        CatalogKey key{label, {}};
        // The set is sorted like byAddress, so the indexes ascend. at() finds each one, because an
        // address is put in byAddress before it gets a label.
        for (auto& a : addresses) key.locations.push_back(index.at(a));
        locator.keys.push_back(std::move(key));
    }
    Catalog catalog;
    catalog.locators.push_back(std::move(locator));
    return catalog;
}

// ---------------------------------------------------------------- JSON

std::string CatalogToJson(const Catalog& catalog) {
    Json root;
    root["version"] = kCatalogVersion;
    Json locators = Json::array();
    for (const auto& l : catalog.locators) {
        Json locator;
        locator["id"] = l.id;
        Json locations = Json::array();
        for (const auto& loc : l.locations) {
            Json j;
            j["address"] = loc.address;
            j["path"] = loc.path;
            if (!loc.entry.empty()) j["entry"] = loc.entry;
            if (!loc.kind.empty()) j["kind"] = loc.kind;
            locations.push_back(std::move(j));
        }
        locator["locations"] = std::move(locations);
        Json keys = Json::array();
        for (const auto& k : l.keys) keys.push_back(Json{{"key", k.key}, {"locations", k.locations}});
        locator["keys"] = std::move(keys);
        locators.push_back(std::move(locator));
    }
    root["locators"] = std::move(locators);
    return root.dump(1, '\t') + "\n";
}

// Builds a JSON pointer such as "/locators/0/keys/4" on the way down, so that a failure can name
// its place. Members it does not know are ignored.
Catalog ParseCatalogJson(std::string_view text, const std::string& file) {
    const Json root = ParseContentJson(text, file);
    if (!root.is_object()) Fail(file, "", "a catalog is an object");
    const Json& version = Member(root, "version", Json::value_t::number_unsigned, file, "");
    if (version.get<uint64_t>() != kCatalogVersion)
        Fail(file, "/version", fmt::format("version {} is not {}", version.dump(), kCatalogVersion));
    Catalog catalog;
    const Json& locators = Member(root, "locators", Json::value_t::array, file, "");
    for (size_t li = 0; li < locators.size(); ++li) {
        const std::string lw = fmt::format("/locators/{}", li);
        const Json& l = locators[li];
        if (!l.is_object()) Fail(file, lw, "a locator is an object");
        CatalogLocator locator;
        locator.id = Member(l, "id", Json::value_t::string, file, lw).get<std::string>();
        const Json& locations = Member(l, "locations", Json::value_t::array, file, lw);
        for (size_t i = 0; i < locations.size(); ++i) {
            const std::string w = fmt::format("{}/locations/{}", lw, i);
            const Json& j = locations[i];
            if (!j.is_object()) Fail(file, w, "a location is an object");
            CatalogLocation loc;
            loc.address = Member(j, "address", Json::value_t::string, file, w).get<std::string>();
            loc.path = Member(j, "path", Json::value_t::string, file, w).get<std::string>();
            loc.entry = OptionalText(j, "entry", file, w);
            loc.kind = OptionalText(j, "kind", file, w);
            RequireAddress(loc.address, file, w + "/address");
            if (!IsPlainRelativePath(loc.path))
                Fail(file, w + "/path", fmt::format("'{}' is not a path inside the content root", loc.path));
            locator.locations.push_back(std::move(loc));
        }
        // Read after the locations, because each index is checked against how many were read: with
        // 3 locations, 2 is accepted and 3 is refused.
        const Json& keys = Member(l, "keys", Json::value_t::array, file, lw);
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string w = fmt::format("{}/keys/{}", lw, i);
            const Json& j = keys[i];
            if (!j.is_object()) Fail(file, w, "a key is an object");
            CatalogKey key;
            key.key = Member(j, "key", Json::value_t::string, file, w).get<std::string>();
            const Json& found = Member(j, "locations", Json::value_t::array, file, w);
            for (size_t k = 0; k < found.size(); ++k) {
                if (!found[k].is_number_unsigned() || found[k].get<uint64_t>() >= locator.locations.size())
                    Fail(file, fmt::format("{}/locations/{}", w, k), "not the index of a location");
                key.locations.push_back(found[k].get<size_t>());
            }
            locator.keys.push_back(std::move(key));
        }
        catalog.locators.push_back(std::move(locator));
    }
    return catalog;
}

// Keeps the entries in file order, duplicates included; BuildCatalog decides which of two equal
// addresses stays.
std::vector<ManifestEntry> ParseLocationsManifest(std::string_view text, const std::string& file) {
    const Json root = ParseContentJson(text, file);
    if (!root.is_object()) Fail(file, "", "a locations manifest is an object");
    const Json& list = Member(root, "locations", Json::value_t::array, file, "");
    std::vector<ManifestEntry> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string w = fmt::format("/locations/{}", i);
        const Json& j = list[i];
        if (!j.is_object()) Fail(file, w, "a location is an object");
        ManifestEntry e;
        e.address = Member(j, "address", Json::value_t::string, file, w).get<std::string>();
        RequireAddress(e.address, file, w + "/address");
        e.entry = OptionalText(j, "entry", file, w);
        e.kind = OptionalText(j, "kind", file, w);
        // The member may be absent, but a null is refused like any other value that is no list.
        if (auto labels = j.find("labels"); labels != j.end()) {
            if (!labels->is_array()) Fail(file, w + "/labels", "'labels' must be a list of texts");
            for (size_t k = 0; k < labels->size(); ++k) {
                if (!(*labels)[k].is_string() || (*labels)[k].get<std::string>().empty())
                    Fail(file, fmt::format("{}/labels/{}", w, k), "a label is a non-empty text");
                e.labels.push_back((*labels)[k].get<std::string>());
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace engine
