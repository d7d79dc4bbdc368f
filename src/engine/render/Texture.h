#pragma once
// Images in memory live with the assets, below both the text rasteriser and the renderer.
#include "engine/assets/Texture.h"
