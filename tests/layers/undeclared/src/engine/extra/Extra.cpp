#include "engine/low/Low.h"
