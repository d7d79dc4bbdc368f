/*
 * Computes the window's opening rectangle in integer desktop coordinates. A remembered one is
 * accepted or rejected, then shrunk, then moved; a rejection falls back to a new centred one on
 * the primary area.
 */
#include "engine/platform/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The portrait size that shows the whole screen on 95% of the display, never above 1:1.
WindowGeometry Centred(Vec2 screen, const DisplayArea& d) {
    float scale = 1.0f;
    if (screen.x > 0 && screen.y > 0)
        scale = std::min({1.0f, d.width * 0.95f / screen.x, d.height * 0.95f / screen.y});
    else
        screen = {360, 640};
    // A 1080 x 1920 screen on a 1920 x 1080 display gives 577 x 1026.
    const int w = std::max(1, static_cast<int>(std::floor(screen.x * scale)));
    const int h = std::max(1, static_cast<int>(std::floor(screen.y * scale)));
    return {d.x + (d.width - w) / 2, d.y + (d.height - h) / 2, w, h};
}

// Right and bottom edges are excluded, so adjoining displays never both claim a point.
bool Contains(const DisplayArea& d, int x, int y) {
    return x >= d.x && y >= d.y && x < d.x + d.width && y < d.y + d.height;
}

}  // namespace

WindowGeometry PlaceWindow(const std::optional<WindowGeometry>& remembered, Vec2 screen,
                           const std::vector<DisplayArea>& displays) {
    const DisplayArea primary = displays.empty() || displays.front().width <= 0 || displays.front().height <= 0
                                    ? DisplayArea{0, 0, 1080, 1920}
                                    : displays.front();
    if (!remembered || remembered->width < kMinWindowSide || remembered->height < kMinWindowSide)
        return Centred(screen, primary);
    const WindowGeometry& r = *remembered;
    // The display under the window's centre; a window left on a display that is gone opens anew.
    const auto on = std::find_if(displays.begin(), displays.end(), [&](const DisplayArea& d) {
        return d.width > 0 && d.height > 0 && Contains(d, r.x + r.width / 2, r.y + r.height / 2);
    });
    if (on == displays.end()) return Centred(screen, primary);
    const DisplayArea& d = *on;
    WindowGeometry g = r;
    // Shrinking must precede the move: std::clamp needs its upper bound no lower than its lower.
    // On a 1920-wide display at 0, an 800-wide window at x 1500 moves to 1120.
    g.width = std::min(g.width, d.width);
    g.height = std::min(g.height, d.height);
    g.x = std::clamp(g.x, d.x, d.x + d.width - g.width);
    g.y = std::clamp(g.y, d.y, d.y + d.height - g.height);
    return g;
}

}  // namespace engine
