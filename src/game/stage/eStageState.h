/*
 * Numbers the phases of a stage and pairs each number with its name as text.
 */
#pragma once
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class eStageState : int32_t {
    None = 0,
    MainUI = 1,
    Tutorial = 2,
    GamePlay = 3,
    ContinuePlay = 4,
    WaitRevive = 5,
    WaitReward = 6,
    Pause = 7,
    Fail = 8,
};

// The compiler does not tie this table to the enum: a phase added above needs its own entry here
// as well.
template <>
struct EnumTable<eStageState> {
    static constexpr EnumEntry<eStageState> kEntries[] = {
        {eStageState::None, "None"},           {eStageState::MainUI, "MainUI"},
        {eStageState::Tutorial, "Tutorial"},   {eStageState::GamePlay, "GamePlay"},
        {eStageState::ContinuePlay, "ContinuePlay"}, {eStageState::WaitRevive, "WaitRevive"},
        {eStageState::WaitReward, "WaitReward"}, {eStageState::Pause, "Pause"},
        {eStageState::Fail, "Fail"},
    };
};

}  // namespace sudsy
