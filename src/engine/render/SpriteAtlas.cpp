/*
 * Lists the atlas's sprite names in sorted order, because the hash map's own order is unspecified.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>

namespace engine {

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    names.reserve(sprites_.size());
    for (auto& [name, sprite] : sprites_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
