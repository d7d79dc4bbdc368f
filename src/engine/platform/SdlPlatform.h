#pragma once
// The windowed backend: an SDL2 window in portrait (the game's screen scaled to fit the display,
// letterboxed when the window's shape differs), its renderer (see WindowPath.h: SDL's GPU
// renderer, or SDL's software renderer on the window's own surface when the GPU renderer would
// be a software rasteriser), input and window events, and pacing: the display's vertical sync
// when the renderer offers it, else a sleep to the target frame rate. Start-up is never a frame's time: the first frame's clock starts at the first
// frame. While the window is minimised the game gets frames of no time (it is paused, having
// been told so once), a few a second, and the time away does not count.
//
// Pointer positions reach the game in its screen pixels whatever the window's size or the
// display's pixel density. Touch and mouse are never delivered twice: SDL is told not to make
// mouse events from touches (nor touches from the mouse), and mouse events that still carry the
// touch id are dropped. Escape and the Android back key both arrive as Key::Escape. F11 switches
// between full screen and the window, and is not passed on to the game.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/platform/WindowGeometry.h"
#include "engine/platform/WindowPath.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

struct SdlPlatformConfig {
    Vec2 screenSize{1080, 1920};  // the screen the game sees, in pixels
    std::string title = "Sudsy";
    bool hidden = false;          // no window on the desktop (tests under a virtual display)
    // Frames a second, for measuring and slow machines: unset follows the display (vertical sync
    // when the renderer offers it, else a sleep to the game's target frame rate); 0 uncapped.
    std::optional<int> fps;
    // How frames reach the screen; auto decides by the machine (see WindowPath.h).
    WindowPathChoice path = WindowPathChoice::Auto;
    // Benchmarks: read one pixel back before each present, so that work a GPU still has queued
    // is counted in the frame it belongs to.
    bool readBack = false;
    // Measuring: every frame advances the game's clock by this many seconds, however long it
    // took in real time (0: real time), so an uncapped run shows what a paced one shows.
    double fixedStep = 0;
};

// What a desktop window brings from earlier runs and from the install.
struct SdlWindowStart {
    // The window's place and size when it last closed; unset opens it centred.
    std::optional<WindowGeometry> remembered;
    // A PNG for the window's icon; none, or one that cannot be read, leaves the system's own.
    std::filesystem::path icon;
};

class SdlPlatform final : public Platform {
public:
    // Null with `error` set when SDL's video, the window or every renderer fails.
    static std::unique_ptr<SdlPlatform> Create(const SdlPlatformConfig& config, std::string& error,
                                               const SdlWindowStart& start = {});
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool IsHeadless() const override { return false; }
    double AdvanceClock(int targetFrameRate) override;
    void PollEvents(std::vector<PlatformEvent>& out) override;
    Vec2 ScreenSize() const override { return screen_; }
    void SetScreenSize(Vec2 size);

    SDL_Renderer* WindowRenderer() const override { return renderer_; }
    ScreenPlacement WindowPlacement() const override { return Fit(OutputPixels(), screen_); }
    bool DrawsOnWindowSurface() const override { return path_ == WindowPath::Surface; }
    void Present() override;
    WindowPath Path() const { return path_; }
    // One line on the renderer chosen and why, for the log.
    const std::string& PathReport() const { return pathReport_; }
    SDL_Window* Window() const { return window_; }
    // The window's place and size when last neither full screen, maximised nor minimised: what
    // the next start should open with. Takes in the window events not yet polled first, so a
    // move just before the quit is not lost.
    WindowGeometry NormalGeometry();
    bool FullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on);
    // Whether presenting waits for the display's vertical sync.
    bool VSync() const { return vsync_; }
    // The frame rate AdvanceClock sleeps to when asked for `targetFrameRate`: with vertical
    // sync a little above the display's rate, a backstop in case the sync does not wait; 0
    // for none.
    static int SleepCap(std::optional<int> fps, bool vsync, int displayHz, int targetFrameRate);

    // Translates one SDL event; false when the game does not see it.
    bool Translate(const SDL_Event& event, PlatformEvent& out);

    // ---- the mapping, pure so it can be checked without a display ----
    // The game's screen fitted (aspect kept, centred) into an output of that many pixels.
    static ScreenPlacement Fit(Vec2 output, Vec2 screen);
    // A window point (SDL's window coordinates) to game screen pixels; the window has
    // `windowPoints` points and `outputPixels` pixels (more on high-DPI displays).
    static Vec2 WindowToScreen(Vec2 windowPoint, Vec2 windowPoints, Vec2 outputPixels, Vec2 screen);
    // The window size in points that shows the screen whole inside the usable display area.
    static Vec2 FitWindow(Vec2 screen, Vec2 usableDisplay);

private:
    SdlPlatform() = default;
    Vec2 WindowPoints() const;
    Vec2 OutputPixels() const;
    Vec2 MapWindowPoint(float x, float y) const;
    void RememberNormalGeometry();
    void SetIcon(const std::filesystem::path& file);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Vec2 screen_{1080, 1920};
    uint64_t lastCounter_ = 0;
    bool clockStarted_ = false;  // the first frame's clock starts at the first frame
    std::optional<int> fps_;
    bool vsync_ = false;
    bool readBack_ = false;
    double fixedStep_ = 0;
    WindowPath path_ = WindowPath::Gl;
    std::string pathReport_;
    int displayHz_ = 60;
    bool paused_ = false;
    bool fullScreen_ = false;
    WindowGeometry normal_{};
};

}  // namespace engine
