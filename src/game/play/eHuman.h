/*
 * Lists the states the human can be put into and gives each its text name.
 */
#pragma once
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class eHuman : int32_t {
    None = 0,
    Normal = 1,
    SuperShow = 2,
    Mad = 3,
    SuperMad = 4,
    SuperHitWithEye = 5,
    SuperHit = 6,
    Release = 7,
    AnimeFail = 8,
};

template <>
struct EnumTable<eHuman> {
    // The rows are written by hand, so a state added to the enum needs its own row here to have a
    // name.
    static constexpr EnumEntry<eHuman> kEntries[] = {
        {eHuman::None, "None"},         {eHuman::Normal, "Normal"},
        {eHuman::SuperShow, "SuperShow"}, {eHuman::Mad, "Mad"},
        {eHuman::SuperMad, "SuperMad"}, {eHuman::SuperHitWithEye, "SuperHitWithEye"},
        {eHuman::SuperHit, "SuperHit"}, {eHuman::Release, "Release"},
        {eHuman::AnimeFail, "AnimeFail"},
    };
};

}  // namespace sudsy
