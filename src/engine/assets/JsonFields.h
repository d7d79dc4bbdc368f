#pragma once
// The JSON side of components from data, kept behind plain types so that only JsonFields.cpp
// includes the JSON library: the field reader over a component's (or data asset's) "fields"
// object, and the parsers of node trees (templates and scenes), data assets and the build list.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldReader.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Vec.h"

namespace engine {

class Asset;
class Component;
class Node;

// The fields object of one component or data asset (opaque outside JsonFields.cpp).
struct FieldSource;

// Dependencies a file names as {"asset": "<address>"}, by address; null where one failed.
using AssetRefs = std::unordered_map<std::string, std::shared_ptr<Asset>>;

// What references resolve against while fields are read.
struct BindContext {
    std::string file;  // the address, for messages
    // The node at a path inside the template or scene (null when none); empty: no nodes here.
    std::function<Node*(std::string_view path)> findNode;
    // The component of a registered type on a node (null when none).
    std::function<Component*(Node& node, std::string_view type)> findComponent;
    const AssetRefs* assets = nullptr;
};

// A reader over `source`, whose place in the file is `where` (a JSON pointer). The context
// must outlive the reader and every reader it hands out.
std::unique_ptr<FieldReader> ReadFields(std::shared_ptr<const FieldSource> source, std::string where,
                                        const BindContext& context);

struct ComponentDesc {
    std::string type;
    bool enabled = true;
    std::shared_ptr<const FieldSource> fields;  // never null (an empty object when absent)
    std::string where;                          // "/children/0/components/1"
};

struct NodeDesc {
    // An instance of another template: its address, and which of the members below were given
    // (those replace the template root's own; components and children are added to it).
    std::string templateAddress;
    enum Given : unsigned { kName = 1, kActive = 2, kPosition = 4, kRotation = 8, kScale = 16, kRect = 32 };
    unsigned given = 0;
    std::string name;
    bool active = true;
    Vec3 position{};
    float rotation = 0;  // degrees about z
    Vec3 scale{1, 1, 1};
    std::optional<RectTransform> rect;
    std::vector<ComponentDesc> components;
    std::vector<NodeDesc> children;
    std::string where;
};

struct AssetDependency {
    std::string address;
    std::string where;  // its first mention
};

struct NodeTree {
    std::vector<NodeDesc> roots;
    std::vector<AssetDependency> dependencies;  // in order of first mention
    AssetRefs assets;                           // filled once the dependencies have loaded
};

// A template is one node object; a scene is {"roots": [node, ...]}. Throws AssetError naming
// the file when the text is not JSON or not of that shape; smaller faults (an unknown member, a
// field of the wrong type) are appended to `problems` and the rest is kept.
NodeTree ParseNodeTree(std::string_view text, const std::string& file, bool scene, std::vector<std::string>& problems);

struct DataAssetData {
    std::string type;
    std::shared_ptr<const FieldSource> fields;
    std::vector<AssetDependency> dependencies;
};
// {"type": "<name>", "fields": {...}}.
DataAssetData ParseDataAsset(std::string_view text, const std::string& file, std::vector<std::string>& problems);

// {"scenes": ["Startup", "Game"]}: scene names by build index.
std::vector<std::string> ParseBuildList(std::string_view text, const std::string& file);

}  // namespace engine
