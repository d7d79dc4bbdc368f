#pragma once
// The log lives in engine/base so the layers below core can write to it too.
#include "engine/base/Log.h"
