#pragma once
// A data asset (".asset"): a type name and its fields, read through a FieldReader. The game
// keeps settings objects such as the popup's easing curve in these.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/JsonFields.h"

namespace engine {

class DataAsset final : public Asset {
public:
    static constexpr std::string_view kKind = "DataAsset";
    DataAsset(std::string typeName, std::shared_ptr<const FieldSource> fields, AssetRefs assets, std::string file);
    DataAsset(const DataAsset&) = delete;
    DataAsset& operator=(const DataAsset&) = delete;
    std::string_view Kind() const override { return kKind; }

    const std::string& TypeName() const { return type_; }
    // The asset's fields; lives as long as the asset. Main thread (errors are logged).
    const FieldReader& Fields() const { return *reader_; }

private:
    std::string type_;
    AssetRefs assets_;
    BindContext context_;
    std::unique_ptr<FieldReader> reader_;
};

}  // namespace engine
