/*
 * Declares the sounds as a fixed list of numbers and beside it a table giving the spelling of
 * each, so that code can pass a typed value where the clip lookup needs text. Nothing in the
 * language ties the two lists together: a sound that is added or renamed has to be changed in
 * both.
 */
#pragma once
// The sounds; a member's identifier is its clip's name in the asset group Sound (".wav").
// None is never played.
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

// The numbers are written out and run from 0 to 23 without gaps. A new sound takes the next free
// number at the end, so the existing values stay as they are.
enum class SoundName : int32_t {
    None = 0,
    ButtonYes = 1,
    ButtonNo = 2,
    Fuse = 3,
    NewItem = 4,
    Rate = 5,
    PhotoShot = 6,
    Water = 7,
    Water2 = 8,
    Water3 = 9,
    StartGame = 10,
    UnlockClick = 11,
    Revive = 12,
    BubbleTransition = 13,
    ReviveAnimeShow = 14,
    CatFail = 15,
    Showerhead = 16,
    SuperShow = 17,
    SuperShowPro = 18,
    Mad = 19,
    SuperShowProWithEye = 20,
    SuperHitHit = 21,
    SuperHitWave = 22,
    ReviewSound = 23,
};

// The strings are plain text to the compiler, so a misspelt one still builds and only shows when
// the clip is asked for.
template <>
struct EnumTable<SoundName> {
    static constexpr EnumEntry<SoundName> kEntries[] = {
        {SoundName::None, "None"},
        {SoundName::ButtonYes, "ButtonYes"},
        {SoundName::ButtonNo, "ButtonNo"},
        {SoundName::Fuse, "Fuse"},
        {SoundName::NewItem, "NewItem"},
        {SoundName::Rate, "Rate"},
        {SoundName::PhotoShot, "PhotoShot"},
        {SoundName::Water, "Water"},
        {SoundName::Water2, "Water2"},
        {SoundName::Water3, "Water3"},
        {SoundName::StartGame, "StartGame"},
        {SoundName::UnlockClick, "UnlockClick"},
        {SoundName::Revive, "Revive"},
        {SoundName::BubbleTransition, "BubbleTransition"},
        {SoundName::ReviveAnimeShow, "ReviveAnimeShow"},
        {SoundName::CatFail, "CatFail"},
        {SoundName::Showerhead, "Showerhead"},
        {SoundName::SuperShow, "SuperShow"},
        {SoundName::SuperShowPro, "SuperShowPro"},
        {SoundName::Mad, "Mad"},
        {SoundName::SuperShowProWithEye, "SuperShowProWithEye"},
        {SoundName::SuperHitHit, "SuperHitHit"},
        {SoundName::SuperHitWave, "SuperHitWave"},
        {SoundName::ReviewSound, "ReviewSound"},
    };
};

}  // namespace sudsy
