#pragma once
// What the engine needs from the machine it runs on: a clock, input and window events.
// The SDL backend opens a window; the headless backend runs on a virtual clock.
#include <vector>

#include "engine/math/Vec.h"
#include "engine/platform/Key.h"

struct SDL_Renderer;

namespace engine {

struct PlatformEvent {
    enum class Type {
        PointerDown, PointerUp, PointerMove, Wheel,
        KeyDown, KeyUp,
        FocusGained, FocusLost,
        Pause, Resume,   // the application was hidden / shown again
        Quit,
        NetworkChange,   // value: 0 none, 1 carrier, 2 local network
    };
    Type type;
    Vec2 position{};  // pixels, origin top-left
    int pointerId = 0;
    Key key = Key::Count;
    float wheel = 0;
    int value = 0;
};

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Where the game's screen sits in an output of some size: scale and top-left offset.
struct ScreenPlacement {
    float scale = 1;
    Vec2 offset{};
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual bool IsHeadless() const = 0;
    // Waits as the frame rate asks and gives the real seconds since the previous frame.
    virtual double AdvanceClock(int targetFrameRate) = 0;
    virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;
    // The screen the game sees, in pixels (portrait: width < height).
    virtual Vec2 ScreenSize() const = 0;
    virtual ScreenRect SafeArea() const { const Vec2 s = ScreenSize(); return {0, 0, s.x, s.y}; }

    // ---- a window to draw in; a headless platform has none ----
    // The window's GPU renderer (the renderer service draws through it), or null.
    virtual SDL_Renderer* WindowRenderer() const { return nullptr; }
    // Where the game's screen sits in the window's pixels this frame.
    virtual ScreenPlacement WindowPlacement() const { return {}; }
    // Whether WindowRenderer() is SDL's software renderer drawing into the window's own
    // surface (which keeps its pixels; the drawer hands over the changed boxes itself) rather
    // than a renderer whose frame is shown by Present().
    virtual bool DrawsOnWindowSurface() const { return false; }
    // Shows what was drawn into the window since the last call.
    virtual void Present() {}
};

}  // namespace engine
