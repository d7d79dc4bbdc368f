/*
 * Gives each animation state a number and ties that number to the state's text. Code passes the
 * enum value around, and the EnumTable specialization supplies the name wherever text is needed.
 * The two lists must be edited together: a value without an entry has no name in the table.
 */
#pragma once
// The names of the animation states the game plays and asks for (the human's three layers, the
// tub, the cat light, popups). A member's identifier is the state's name; `show` and `Show` are
// different states.
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

// Values are written out and run from 0 to 34 without gaps. Digits inside a name are unrelated to
// its value: Hit_2 is 16, while Hit_15 is 17.
enum class AnimeClipName : int32_t {
    None = 0,
    Style1Idle = 1,
    Style2Idle = 2,
    Style3Idle = 3,
    HitIdle = 4,
    HitSuperIdle = 5,
    HitSuperIdleWithEye = 6,
    SuperShow = 7,
    SuperShowPro = 8,
    StyleRelease = 9,
    StyleReleasePro = 10,
    End = 11,
    EndSuper = 12,
    EndSuperPro = 13,
    Exit = 14,
    Hit = 15,
    Hit_2 = 16,
    Hit_15 = 17,
    HitSuperShow = 18,
    HitSuperShowWithEye = 19,
    HitSuper = 20,
    HitSuperPro = 21,
    HitIdleHandPro = 22,
    HitIdleHand = 23,
    HitSuperWithEye = 24,
    Emoji_Idle1 = 25,
    EmojiHit_Style1 = 26,
    Emoji_Idle2 = 27,
    EmojiHit_Style2 = 28,
    EmojiHit_Style3 = 29,
    Show = 30,
    Idle = 31,
    Tap = 32,
    // Differs from Show (30) by case alone, so comparing names without regard to case would
    // confuse the two.
    show = 33,
    RateStar = 34,
};

template <>
struct EnumTable<AnimeClipName> {
    using A = AnimeClipName;
    // Entries follow the enum's order, so the index equals the value: entry 33 is show. Keep the
    // spelling equal to the identifier.
    static constexpr EnumEntry<A> kEntries[] = {
        {A::None, "None"},
        {A::Style1Idle, "Style1Idle"},
        {A::Style2Idle, "Style2Idle"},
        {A::Style3Idle, "Style3Idle"},
        {A::HitIdle, "HitIdle"},
        {A::HitSuperIdle, "HitSuperIdle"},
        {A::HitSuperIdleWithEye, "HitSuperIdleWithEye"},
        {A::SuperShow, "SuperShow"},
        {A::SuperShowPro, "SuperShowPro"},
        {A::StyleRelease, "StyleRelease"},
        {A::StyleReleasePro, "StyleReleasePro"},
        {A::End, "End"},
        {A::EndSuper, "EndSuper"},
        {A::EndSuperPro, "EndSuperPro"},
        {A::Exit, "Exit"},
        {A::Hit, "Hit"},
        {A::Hit_2, "Hit_2"},
        {A::Hit_15, "Hit_15"},
        {A::HitSuperShow, "HitSuperShow"},
        {A::HitSuperShowWithEye, "HitSuperShowWithEye"},
        {A::HitSuper, "HitSuper"},
        {A::HitSuperPro, "HitSuperPro"},
        {A::HitIdleHandPro, "HitIdleHandPro"},
        {A::HitIdleHand, "HitIdleHand"},
        {A::HitSuperWithEye, "HitSuperWithEye"},
        {A::Emoji_Idle1, "Emoji_Idle1"},
        {A::EmojiHit_Style1, "EmojiHit_Style1"},
        {A::Emoji_Idle2, "Emoji_Idle2"},
        {A::EmojiHit_Style2, "EmojiHit_Style2"},
        {A::EmojiHit_Style3, "EmojiHit_Style3"},
        {A::Show, "Show"},
        {A::Idle, "Idle"},
        {A::Tap, "Tap"},
        {A::show, "show"},
        {A::RateStar, "RateStar"},
    };
};

}  // namespace sudsy
