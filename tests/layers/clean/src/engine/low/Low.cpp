#include <SDL.h>
#include <vector>
