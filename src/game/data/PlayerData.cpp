/*
 * Stamps a new record with the moment of its construction.
 */
#include "game/data/PlayerData.h"

namespace sudsy {

PlayerData::PlayerData() : CloseAppTime(engine::DateTime::Now()) {}

}  // namespace sudsy
