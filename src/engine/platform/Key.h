#pragma once
// The keys the game and its tools look at. Escape doubles as the phone's back key.
#include <cstdint>

namespace engine {

enum class Key : uint8_t { Escape, S, Space, Enter, F1, F2, F12, Count };

}  // namespace engine
