#include "engine/left/Left.h"
#include "engine/right/Right.h"
#include "engine/low/Low.h"
