// The catalog and locations manifests: parsing never fails other than with AssetError, and a
// catalog that parses writes back to the same catalog.
// fuzz-seeds: content/**/*.locations.json fuzz/seeds/catalog/*
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::Catalog catalog = engine::ParseCatalogJson(text, "catalog.json");
        const engine::Catalog again = engine::ParseCatalogJson(engine::CatalogToJson(catalog), "catalog.json");
        if (!(again == catalog)) std::abort();
        for (const auto& locator : catalog.locators)
            for (const auto& location : locator.locations)
                if (!engine::IsPlainRelativePath(location.path) || !engine::IsPlainRelativePath(location.address)) std::abort();
    } catch (const engine::AssetError&) {
    }
    try {
        for (const auto& entry : engine::ParseLocationsManifest(text, "x.locations.json"))
            if (!engine::IsPlainRelativePath(entry.address)) std::abort();
    } catch (const engine::AssetError&) {
    }
    return 0;
}
