#include "engine/high/High.h"
#include "game/Other.h"
#include <string>
