/*
 * Reads the table file from disk on every call and uses the asset store only to find the content
 * root. Binary mode leaves the bytes, line ends included, unchanged.
 */
#include "game/data/LocalizationTableEditorLoad.h"

#include <fstream>
#include <sstream>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"

namespace sudsy {

std::string LocalizationTableEditorLoad::TableString() {
    const std::filesystem::path file = engine::Engine::Current().Service<engine::AssetStore>().ContentRoot() /
                                       "Assets/AddressableAssets/Table/LocalizationTable.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace sudsy
