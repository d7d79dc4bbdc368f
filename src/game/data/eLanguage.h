#pragma once
// The four languages of the game's texts.
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class eLanguage : int32_t {
    EN = 0,     // English
    ZH_TW = 1,  // Chinese, traditional characters
    ZH_CH = 2,  // Chinese, simplified characters
    JP = 3,     // Japanese
};

template <>
struct EnumTable<eLanguage> {
    static constexpr EnumEntry<eLanguage> kEntries[] = {
        {eLanguage::EN, "EN"},
        {eLanguage::ZH_TW, "ZH_TW"},
        {eLanguage::ZH_CH, "ZH_CH"},
        {eLanguage::JP, "JP"},
    };
};

}  // namespace sudsy
