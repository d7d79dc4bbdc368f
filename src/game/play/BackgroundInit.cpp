// The game root's stage manager gets the bath's cat and human (kept apart from Background.cpp
// so that a bath can be built and tested without the game root).
#include "game/core/GameSystem.h"
#include "game/play/Background.h"

namespace sudsy {

void Background::Initialize() { Initialize(GameSystem::StageMgr()); }

}  // namespace sudsy
