#pragma once
// Thread ownership lives in engine/base so the scheduler below core can check it too.
#include "engine/base/EngineThread.h"
