#pragma once
// The clocks live in engine/base so the scheduler below core can read them.
#include "engine/base/Time.h"
