/*
 * Checks where a window opens, given the geometry remembered from last time, a 1080x1920 design
 * size and the displays present. A table of cases goes through PlaceWindow, and each result is
 * compared whole, position and size together.
 */
#include <gtest/gtest.h>

#include "engine/platform/WindowGeometry.h"

namespace engine {
namespace {

struct PlaceCase {
    const char* what;
    std::optional<WindowGeometry> remembered;
    std::vector<DisplayArea> displays;
    WindowGeometry expected;
};

TEST(WindowGeometry, OpensWhereItWasWhileThatIsStillOnADisplay) {
    const DisplayArea hd{0, 0, 1920, 1080};
    const DisplayArea right{1920, 0, 1280, 1024};
    // A new window on the 1920x1080 display is 0.95 x 1080 = 1026 high and 1026 x 1080 / 1920 =
    // 577 wide, which leaves 671 at the left and 27 above. The window over the right edge moves to
    // 1920 - 400 = 1520.
    const PlaceCase cases[] = {
        {"first start: portrait, fitted to 95% of the height, centred", std::nullopt, {hd}, {671, 27, 577, 1026}},
        {"no display reported: a 1080x1920 one is assumed", std::nullopt, {}, {27, 48, 1026, 1824}},
        {"remembered and on screen: unchanged", WindowGeometry{100, 50, 500, 900}, {hd}, {100, 50, 500, 900}},
        {"on the second display: stays there", WindowGeometry{2000, 40, 400, 700}, {hd, right}, {2000, 40, 400, 700}},
        {"its display is gone: opens anew on the first", WindowGeometry{2000, 40, 400, 700}, {hd}, {671, 27, 577, 1026}},
        {"taller than the display: shrunk and moved onto it", WindowGeometry{10, 100, 600, 1500}, {hd}, {10, 0, 600, 1080}},
        {"hanging over the right edge: pulled in", WindowGeometry{1700, 10, 400, 700}, {hd}, {1520, 10, 400, 700}},
        {"too small to be a choice: opens anew", WindowGeometry{10, 10, 40, 700}, {hd}, {671, 27, 577, 1026}},
    };
    for (const PlaceCase& c : cases) {
        const WindowGeometry g = PlaceWindow(c.remembered, {1080, 1920}, c.displays);
        EXPECT_EQ(g, c.expected) << c.what << ": got " << g.x << "," << g.y << " " << g.width << "x" << g.height;
    }
}

}  // namespace
}  // namespace engine
