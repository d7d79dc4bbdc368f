#pragma once
// Where the window opens: the place and size it had when it last closed, as long as that still
// lies on a display, else the portrait size that fits the first display, centred. Pure, so the
// rules can be checked without a display.
#include <optional>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

struct WindowGeometry {
    int x = 0, y = 0;          // top-left, in the desktop's coordinates
    int width = 0, height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;  // a display's usable bounds
};

// The smallest window kept: below this a remembered size is a mistake, not a choice.
inline constexpr int kMinWindowSide = 120;

// `screen`: the game's screen in pixels; `displays`: the usable bounds of each display, the
// first the primary one. A remembered window larger than its display is shrunk to it, and
// moved so that it lies wholly on it.
WindowGeometry PlaceWindow(const std::optional<WindowGeometry>& remembered, Vec2 screen,
                           const std::vector<DisplayArea>& displays);

}  // namespace engine
