/*
 * Builds the field reader last, because it refers to the asset's own context and reference table,
 * which must be filled first.
 */
#include "engine/assets/DataAsset.h"

namespace engine {

DataAsset::DataAsset(std::string typeName, std::shared_ptr<const FieldSource> fields, AssetRefs assets,
                     std::string file)
    : type_(std::move(typeName)), assets_(std::move(assets)) {
    context_.file = std::move(file);
    context_.assets = &assets_;
    reader_ = ReadFields(std::move(fields), "/fields", context_);
}

}  // namespace engine
