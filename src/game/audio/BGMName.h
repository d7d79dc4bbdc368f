#pragma once
// The pieces of music; a member's identifier is its clip's name in the asset group BGM (".mp3").
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class BGMName : int32_t {
    None = 0,
    BGM = 1,
    BGM2 = 2,
    Reward = 3,
    Result = 4,
};

template <>
struct EnumTable<BGMName> {
    static constexpr EnumEntry<BGMName> kEntries[] = {
        {BGMName::None, "None"},     {BGMName::BGM, "BGM"},       {BGMName::BGM2, "BGM2"},
        {BGMName::Reward, "Reward"}, {BGMName::Result, "Result"},
    };
};

}  // namespace sudsy
