#include "engine/low/Low.h"
#include "engine/left/Left.h"
