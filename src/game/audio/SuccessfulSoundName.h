#pragma once
// The sounds of a successful press, played by their identifiers (clips in the asset group Sound).
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class SuccessfulSoundName : int32_t {
    Sucessful_1 = 0,
    Sucessful_2 = 1,
    Sucessful_3 = 2,
};

template <>
struct EnumTable<SuccessfulSoundName> {
    static constexpr EnumEntry<SuccessfulSoundName> kEntries[] = {
        {SuccessfulSoundName::Sucessful_1, "Sucessful_1"},
        {SuccessfulSoundName::Sucessful_2, "Sucessful_2"},
        {SuccessfulSoundName::Sucessful_3, "Sucessful_3"},
    };
};

}  // namespace sudsy
