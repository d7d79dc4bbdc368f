#pragma once
// A guard around the SVG rasteriser inside SDL_image 2.6: it reads past the end of a gradient
// that has a single stop (its colour table is filled from stops[0..255] instead of stops[0]).
#include <string>
#include <string_view>

namespace engine {

// The same picture with every gradient stop given a twin just after it. Two stops at one
// offset make no band, so no colour changes, and no gradient is left with exactly one stop.
// Tags are found as the rasteriser finds them: from '<' to the next '>', whatever the quotes,
// and a stop is a tag whose name, up to white space, is "stop".
std::string WithEveryGradientStopTwice(std::string_view svg);

}  // namespace engine
