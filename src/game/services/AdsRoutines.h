#pragma once
// The two waits the ad wrappers use: a call on the next frame (an SDK event handed over to the
// main thread's next frame) and a call after some seconds of game time (a delayed reload, which
// stands still while the game is paused with a time scale of 0).
#include <functional>
#include <string>

#include "engine/task/Disposable.h"

namespace sudsy {

// Calls `fn` in the routine phase of the next frame.
void CallNextFrame(std::function<void()> fn);
// Calls `fn` after `seconds` of game time; disposing the handle cancels it.
engine::Disposable CallAfterGameSeconds(double seconds, std::function<void()> fn);
// "True" / "False", as the ad log lines print flags.
inline const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace sudsy
