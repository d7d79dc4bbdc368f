#pragma once
// The ways of unlocking a cat; they name a cat's way in the cat table and key the saved
// progress counters.
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class eGetWay : int32_t {
    Default = 0,    // no progress counter
    MaxScore = 1,   // the best score ever reached
    PlayTimes = 2,  // the number of plays started
};

template <>
struct EnumTable<eGetWay> {
    static constexpr EnumEntry<eGetWay> kEntries[] = {
        {eGetWay::Default, "Default"},
        {eGetWay::MaxScore, "MaxScore"},
        {eGetWay::PlayTimes, "PlayTimes"},
    };
};

}  // namespace sudsy
