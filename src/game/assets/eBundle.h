#pragma once
// The asset groups. A group's member name (never its number) is part of every cache key.
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class eBundle : int32_t {
    Game = 0,               // templates of the game scene's objects
    UI = 1,                 // popup templates
    Element = 2,            // UI element templates
    Particle = 3,           // particle effect templates
    Animator = 4,           // animated hit-result labels; not preloaded
    Cat = 5,                // cat templates
    Hand = 6,               // the human's hand
    Bubble = 7,             // bubble templates
    CatAtlas = 8,           // the five atlas groups share one folder
    BackgroundAtlas = 9,
    HumanAtlas = 10,
    ResultSpriteAtlas = 11,
    LocalizationAtlas = 12,
    Table = 13,             // JSON texts of the data tables
    ScriptableObject = 14,  // data assets
    BGM = 15,               // music clips
    Sound = 16,             // sound clips
    Font = 17,              // fonts
    TMFont = 18,            // text renderer fonts
};

template <>
struct EnumTable<eBundle> {
    static constexpr EnumEntry<eBundle> kEntries[] = {
        {eBundle::Game, "Game"},
        {eBundle::UI, "UI"},
        {eBundle::Element, "Element"},
        {eBundle::Particle, "Particle"},
        {eBundle::Animator, "Animator"},
        {eBundle::Cat, "Cat"},
        {eBundle::Hand, "Hand"},
        {eBundle::Bubble, "Bubble"},
        {eBundle::CatAtlas, "CatAtlas"},
        {eBundle::BackgroundAtlas, "BackgroundAtlas"},
        {eBundle::HumanAtlas, "HumanAtlas"},
        {eBundle::ResultSpriteAtlas, "ResultSpriteAtlas"},
        {eBundle::LocalizationAtlas, "LocalizationAtlas"},
        {eBundle::Table, "Table"},
        {eBundle::ScriptableObject, "ScriptableObject"},
        {eBundle::BGM, "BGM"},
        {eBundle::Sound, "Sound"},
        {eBundle::Font, "Font"},
        {eBundle::TMFont, "TMFont"},
    };
};

}  // namespace sudsy
