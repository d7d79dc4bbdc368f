#pragma once
// The super-mad loops, played by their identifiers (clips in the asset group Sound).
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class SuperMadSoundName : int32_t {
    SuperMad_1 = 0,
    SuperMad_2 = 1,
};

template <>
struct EnumTable<SuperMadSoundName> {
    static constexpr EnumEntry<SuperMadSoundName> kEntries[] = {
        {SuperMadSoundName::SuperMad_1, "SuperMad_1"},
        {SuperMadSoundName::SuperMad_2, "SuperMad_2"},
    };
};

}  // namespace sudsy
