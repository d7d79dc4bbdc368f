#pragma once
// The kinds of ad events; a member's identifier is the suffix of the event's name.
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class AnalyticsType : int32_t { Revive = 0, Gacha = 1, GetItem = 2, Gift = 3, Money = 4 };

template <>
struct EnumTable<AnalyticsType> {
    static constexpr EnumEntry<AnalyticsType> kEntries[] = {
        {AnalyticsType::Revive, "Revive"}, {AnalyticsType::Gacha, "Gacha"}, {AnalyticsType::GetItem, "GetItem"},
        {AnalyticsType::Gift, "Gift"},     {AnalyticsType::Money, "Money"},
    };
};

}  // namespace sudsy
