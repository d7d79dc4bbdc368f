#include "../low/Low.h"
