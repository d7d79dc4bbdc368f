#include "engine/high/High.h"
