#pragma once
// Two more pooled templates: HitResult (group Animator) and ElementItem (group Element).
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class ePrefabName : int32_t {
    HitResult = 0,
    ElementItem = 1,
};

template <>
struct EnumTable<ePrefabName> {
    static constexpr EnumEntry<ePrefabName> kEntries[] = {
        {ePrefabName::HitResult, "HitResult"},
        {ePrefabName::ElementItem, "ElementItem"},
    };
};

}  // namespace sudsy
