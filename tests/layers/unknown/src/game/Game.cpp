#include "engine/nowhere/Thing.h"
