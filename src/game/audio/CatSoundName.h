#pragma once
// The cat's cries, played by their identifiers (clips in the asset group Sound).
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class CatSoundName : int32_t {
    CatSound1 = 0,
    CatSound2 = 1,
    CatSound3 = 2,
};

template <>
struct EnumTable<CatSoundName> {
    static constexpr EnumEntry<CatSoundName> kEntries[] = {
        {CatSoundName::CatSound1, "CatSound1"},
        {CatSoundName::CatSound2, "CatSound2"},
        {CatSoundName::CatSound3, "CatSound3"},
    };
};

}  // namespace sudsy
