#pragma once
// The screen's aspect-ratio classes; each value is height / width times 100.
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class eDPI : int32_t {
    DPI_4_3 = 133,
    DPI_16_10 = 160,
    DPI_16_9 = 178,
    DPI_18_9 = 200,
    DPI_195_90 = 217,
    DPI_21_9 = 233,
};

template <>
struct EnumTable<eDPI> {
    static constexpr EnumEntry<eDPI> kEntries[] = {
        {eDPI::DPI_4_3, "DPI_4_3"},     {eDPI::DPI_16_10, "DPI_16_10"},   {eDPI::DPI_16_9, "DPI_16_9"},
        {eDPI::DPI_18_9, "DPI_18_9"},   {eDPI::DPI_195_90, "DPI_195_90"}, {eDPI::DPI_21_9, "DPI_21_9"},
    };
};

}  // namespace sudsy
