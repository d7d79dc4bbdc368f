#pragma once
// The play's enumerations. A member's identifier is also the name of the animation parameter,
// delayed operation, pooled object, sprite or colour it stands for.
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

// Bool parameters of the human's animation controller.
enum class eAnimeParametersName : int32_t { IsEnd = 0, IsRelease = 1, IsSuperShow = 2, IsSuperShowPro = 3, IsSuperHit = 4 };

// Operations that the human's delayed calls invoke by name.
enum class eFunctionName : int32_t { PlayAnime = 0 };

// Cat objects: the calm pose, four struggle poses and the fail pose.
enum class eCatName : int32_t { Cat1_01 = 0, Cat1_02 = 1, Cat1_03 = 2, Cat1_04 = 3, Cat1_05 = 4, Cat1_06 = 5 };

// Sprites of the light behind the cat.
enum class eCatSpriteName : int32_t {
    UI_Cat01 = 0, UI_Cat02 = 1, UI_Cat03 = 2, UI_Cat04 = 3, UI_Cat05 = 4, UI_Cat06 = 5, None = 6
};

// Bubble objects, one per blood band.
enum class eBubbleName : int32_t { Bubble1_01 = 0, Bubble1_02 = 1, Bubble1_03 = 2, Bubble1_04 = 3, Bubble1_05 = 4 };

// Colours, named by their six hex digits RRGGBB.
enum class eColorName : int32_t { FFFFFF = 0, FB002F = 1, FFF8AC = 2, FF2628 = 3 };

// The word of a hit-result label.
enum class eHitResult : int32_t { Successful = 0, Missing = 1 };

template <>
struct EnumTable<eAnimeParametersName> {
    using E = eAnimeParametersName;
    static constexpr EnumEntry<E> kEntries[] = {
        {E::IsEnd, "IsEnd"}, {E::IsRelease, "IsRelease"}, {E::IsSuperShow, "IsSuperShow"},
        {E::IsSuperShowPro, "IsSuperShowPro"}, {E::IsSuperHit, "IsSuperHit"},
    };
};

template <>
struct EnumTable<eFunctionName> {
    static constexpr EnumEntry<eFunctionName> kEntries[] = {{eFunctionName::PlayAnime, "PlayAnime"}};
};

template <>
struct EnumTable<eCatName> {
    using E = eCatName;
    static constexpr EnumEntry<E> kEntries[] = {
        {E::Cat1_01, "Cat1_01"}, {E::Cat1_02, "Cat1_02"}, {E::Cat1_03, "Cat1_03"},
        {E::Cat1_04, "Cat1_04"}, {E::Cat1_05, "Cat1_05"}, {E::Cat1_06, "Cat1_06"},
    };
};

template <>
struct EnumTable<eCatSpriteName> {
    using E = eCatSpriteName;
    static constexpr EnumEntry<E> kEntries[] = {
        {E::UI_Cat01, "UI_Cat01"}, {E::UI_Cat02, "UI_Cat02"}, {E::UI_Cat03, "UI_Cat03"}, {E::UI_Cat04, "UI_Cat04"},
        {E::UI_Cat05, "UI_Cat05"}, {E::UI_Cat06, "UI_Cat06"}, {E::None, "None"},
    };
};

template <>
struct EnumTable<eBubbleName> {
    using E = eBubbleName;
    static constexpr EnumEntry<E> kEntries[] = {
        {E::Bubble1_01, "Bubble1_01"}, {E::Bubble1_02, "Bubble1_02"}, {E::Bubble1_03, "Bubble1_03"},
        {E::Bubble1_04, "Bubble1_04"}, {E::Bubble1_05, "Bubble1_05"},
    };
};

template <>
struct EnumTable<eColorName> {
    using E = eColorName;
    static constexpr EnumEntry<E> kEntries[] = {
        {E::FFFFFF, "FFFFFF"}, {E::FB002F, "FB002F"}, {E::FFF8AC, "FFF8AC"}, {E::FF2628, "FF2628"},
    };
};

template <>
struct EnumTable<eHitResult> {
    static constexpr EnumEntry<eHitResult> kEntries[] = {{eHitResult::Successful, "Successful"}, {eHitResult::Missing, "Missing"}};
};

}  // namespace sudsy
