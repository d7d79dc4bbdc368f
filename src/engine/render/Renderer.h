#pragma once
// The renderer service: draws each frame (the camera's world, then the UI canvases by sorting
// order), writes screenshots at the end of the frame and presents.
//
// With a window (a platform with a window renderer) every frame is drawn with its GPU renderer. Headless, nothing is
// drawn unless a screenshot is due (or drawing every frame was asked for): then the same frame
// goes into an off-screen software surface of the game's screen size. That surface keeps its
// pixels, so a frame draws again only where it differs from the last frame drawn.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Targets.h"

struct SDL_Renderer;

namespace engine {

class Engine;
class RenderDevice;
class Camera;

class Renderer {
public:
    explicit Renderer(Engine& engine);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- screenshots ----
    // Called once the file is written (ok) or could not be (not ok, logged), at the end of the
    // frame in which it was asked for.
    using ScreenshotDone = std::function<void(bool ok, const std::filesystem::path& file)>;
    // A PNG of this frame as shown. A relative name lands in the data folder.
    void RequestScreenshot(std::filesystem::path file, ScreenshotDone done = {});
    bool ScreenshotPending() const { return !pending_.empty(); }

    // ---- headless drawing ----
    void SetDrawEveryFrame(bool always) { drawEveryFrame_ = always; }
    // Off-screen, draw again only what changed since the last frame drawn (the default), or
    // every frame whole.
    void SetIncrementalDrawing(bool on);
    // Memory the off-screen surface may keep in prepared copies of stretched or tinted images.
    void SetPreparedBudget(size_t bytes);
    // Draws the current scenes now into the active device (tests, benchmarks).
    void DrawNow();
    // Pixels of the last frame drawn, rows top first (RGBA in memory order).
    bool ReadLastFrame(int& width, int& height, std::vector<uint32_t>& rgba);

    // The screen the game sees, in pixels.
    Vec2 ScreenSize() const;
    // Rasterising scale of art drawn for 1920 px high: screen height / 1920.
    float RasterScale() const { return ScreenSize().y / 1920.0f; }

    struct FrameStats {
        int64_t framesDrawn = 0;
        int quads = 0;
        // The last frame drawn: whether it was drawn whole, and how many pixels were drawn again.
        bool whole = false;
        int64_t pixelsDrawn = 0;
        // On a window's own surface, what the last present handed the display: all of the
        // surface, or this many boxes (0 when nothing changed).
        bool presentedWhole = false;
        int presentedBoxes = 0;
    };
    const FrameStats& Stats() const { return stats_; }

private:
    RenderDevice* ActiveDevice();
    RenderDevice* WindowDevice();
    void OnRender();
    void OnCapture();
    void OnPresent();
    void Draw(RenderDevice& device);
    void Collect();

    Engine& engine_;
    std::unique_ptr<RenderDevice> offscreen_;
    // Draws through the platform's window renderer; dropped before that platform goes.
    std::unique_ptr<RenderDevice> window_;
    SDL_Renderer* windowRenderer_ = nullptr;
    uint64_t platformReplacingId_ = 0;
    bool drawEveryFrame_ = false;
    bool incremental_ = true;
    bool presentedAny_ = false;
    size_t preparedBudget_;
    bool drewThisFrame_ = false;
    struct Pending {
        std::filesystem::path file;
        ScreenshotDone done;
    };
    std::vector<Pending> pending_;
    FrameStats stats_;
    // Reused every frame.
    Camera* camera_ = nullptr;
    std::vector<const IWorldDrawable*> drawables_;
    std::vector<WorldQuad> quads_;
    std::vector<std::pair<int, uint32_t>> order_;
    std::vector<IScreenDrawable*> overlays_;
};

}  // namespace engine
