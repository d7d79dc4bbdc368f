#pragma once
// Raised with the new sound-mute state whenever the sound setting changes.
#include "engine/core/Event.h"

namespace sudsy {

class MuteEvent : public engine::Event<bool> {};

}  // namespace sudsy
