#pragma once
// The one drawing surface of a frame: an SDL_Renderer (the window's GPU renderer, SDL's software
// renderer on the window's own surface, or the software renderer over an off-screen surface),
// seen in the game's screen pixels (origin top-left).
// Uploads textures on first use and keeps them while their Texture lives. On a surface whose
// pixels our own drawing writes, draws read the Texture's own pixels and SDL holds no copy of a
// whole texture: a draw only SDL draws (a mirrored or rotated copy, geometry, a stretch a clip
// cuts) gets a copy of just the rectangle it draws, made when first needed and let go once
// unused a while (rectangles that keep changing share one copy of the whole texture, let go the
// same way).
//
// A frame is Clear, the draws, then Finish. The draws are collected and issued at Finish. An
// off-screen surface keeps its pixels between frames, and so do a window's own surface and the
// texture a window's frame is drawn into before it is copied to the screen (a window's back
// buffer does not), so Finish draws again only where this frame's draws differ from the last
// one's: whole on the first frame, after a change of background, placement or output size, when
// the renderer lost its targets, or when most of the screen changed.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/base/Hash.h"
#include "engine/math/Vec.h"
#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Window;
struct SDL_Color;
union SDL_Event;

namespace engine {

class Texture;

// A rectangle of pixels; x, y top-left.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

class RenderDevice {
public:
    // Draws into `renderer` (not owned); SetScreenPlacement says where the game's screen sits
    // in its output. `surfaceWindow`: the window whose own surface `renderer` (SDL's software
    // renderer) draws into; PresentWindowSurface then shows each frame.
    explicit RenderDevice(SDL_Renderer* renderer, SDL_Window* surfaceWindow = nullptr);
    // An off-screen software surface of that size in pixels, owned by the device.
    static std::unique_ptr<RenderDevice> CreateOffscreen(int width, int height);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    bool IsValid() const { return renderer_ != nullptr; }
    SDL_Renderer* NativeRenderer() const { return renderer_; }

    // Where the game's screen (screenSize pixels) sits in the output: scaled and offset to
    // letterbox a window, identity for an off-screen surface. Set every frame.
    void SetScreenPlacement(Vec2 screenSize, float scale, Vec2 offset);
    Vec2 ScreenSize() const { return screen_; }

    // Starts a frame on that background colour.
    void Clear(Color color);
    // A quad with the texture's `source` rectangle; corners in screen pixels in the order
    // top-left, top-right, bottom-right, bottom-left. A null texture fills with the colour.
    void DrawQuad(const std::shared_ptr<Texture>& texture, PixelRect source, const Vec2 corners[4], Color color);
    // Limits drawing to a screen rectangle; nullopt draws everywhere again.
    void SetClip(std::optional<PixelRect> clip);
    // Issues the frame's draws. ReadScreen finishes a frame left open.
    void Finish();
    // On a window's own surface: hands the boxes drawn since the last call to the display (all
    // of it after a resize, an expose or a lost surface).
    bool OnWindowSurface() const { return surfaceWindow_ != nullptr; }
    void PresentWindowSurface();
    struct PresentStats {
        bool whole = false;  // all of the surface
        int boxes = 0;       // else the boxes handed over (0: nothing changed)
    };
    const PresentStats& LastPresent() const { return presented_; }

    // Whether frames are redrawn only where they changed (on by default); off, every frame is
    // drawn whole.
    void SetIncremental(bool on) { incremental_ = on; }
    bool Incremental() const { return incremental_; }
    struct FinishStats {
        bool whole = false;       // drawn whole
        int boxes = 0;            // boxes drawn again
        int64_t pixels = 0;       // pixels in them
    };
    const FinishStats& LastFinish() const { return finish_; }

    // Software only: the memory that kept copies of stretched or tinted images may take; past
    // it such draws are stretched and tinted as they are drawn.
    static constexpr size_t kDefaultPreparedBudget = 96u << 20;
    void SetPreparedBudget(size_t bytes) { preparedBudget_ = bytes; }

    // The game's screen as shown, RGBA rows top first (0xAABBGGRR in memory order R,G,B,A).
    bool ReadScreen(int& width, int& height, std::vector<uint32_t>& rgba);
    // Window only: whether the last frame went through the kept frame texture (false when the
    // renderer cannot draw into textures and frames are drawn whole straight to the screen).
    bool DrawsThroughTarget() const { return throughTarget_; }
    // Quads drawn since the last Clear (for benchmarks and tests).
    int QuadCount() const { return quads_; }
    // Frees uploads whose Texture has gone, and SDL's copies no draw needed for a while.
    void PurgeTextures();
    // Bytes of SDL's copies of textures and of their rectangles alive now (not counting the
    // prepared stretched or tinted copies).
    size_t SdlTextureBytes() const { return sdlTextureBytes_; }
    // Frames SDL's copy of a rectangle is kept after the last draw that used it: long enough
    // for a draw that pauses, short enough that a first frame's copies (a stretch before it is
    // prepared) are not held for good.
    static constexpr int64_t kIdleRegionFrames = 30;

private:
    // The draw DrawQuad asks for, as the backend will issue it; false when it draws nothing.
    bool Resolve(const std::shared_ptr<Texture>& texture, PixelRect source, const Vec2 corners[4], Color color,
                 DrawCommand& out);
    void Issue(const DrawCommand& command, const PixelBox& area);
    void DrawWhole();
    void DrawChanged(const DirtyRegion& region);
    bool KeepsPixels() const { return surface_ != nullptr || throughTarget_; }
    // Window surface only: takes the window's surface for this frame (a new one after a resize).
    void TakeWindowSurface();
    // Window only: binds the kept frame texture (made again at a new output size or after a
    // lost target); false to draw straight to the screen.
    bool BindTarget();
    void DropTarget();
    // After the renderer lost its device every upload has to be made again.
    void ForgetUploads();
    static int WatchEvents(void* device, SDL_Event* event);
    struct Upload_;
    // The device's record of the texture (made on first use); null when it has no pixels.
    Upload_* Track(const std::shared_ptr<Texture>& texture);
    // SDL's copy of the texture, made now if it has none; null when SDL cannot make it.
    SDL_Texture* SdlCopy(Upload_& upload, const Texture& texture);
    // SDL's copy of the texture's `area`, B, G, R, A; null when SDL cannot make it.
    SDL_Texture* MakeSdlTexture(const Texture& texture, const SDL_Rect& area, int scaleMode);
    void DropSdlCopy(Upload_& upload);
    // On our own surface: SDL's copy for a draw our own drawing did not take, and in `src` the
    // rectangle of it to draw.
    SDL_Texture* SdlCopyFor(const DrawCommand& command, SDL_Rect& src);
    // Whether draws read the Texture's pixels, SDL holding copies only of what it draws.
    bool OwnDrawing() const { return surface_ != nullptr && directPixels_; }
    // Whether every pixel of the rectangle is opaque (asked once per rectangle).
    bool RegionOpaque(const Texture& texture, const SDL_Rect& rect);
    // Software only: a kept copy of a texture region stretched to w x h and tinted, for draws
    // that repeat frame after frame (the software renderer stretches and tints slowly); null
    // to draw the slow way now.
    std::shared_ptr<Texture> Prepared(const std::shared_ptr<Texture>& texture, const SDL_Rect& src, int w, int h,
                                      SDL_Color tint);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the surface drawn into: owned off-screen, the window's own
    bool ownsSurface_ = false;
    bool ownsRenderer_ = false;
    // Window surface only: the window, whether its pixels take our own turned-quad drawing
    // (32 bits, 0x..RRGGBB), and what the display has not been handed yet.
    SDL_Window* surfaceWindow_ = nullptr;
    uint32_t surfaceWindowId_ = 0;
    bool directPixels_ = false;
    std::atomic<bool> surfaceLost_{false};   // resized: the next frame is drawn on a new surface
    std::atomic<bool> exposed_{false};       // the display lost what it showed
    bool presentAll_ = true;
    std::vector<PixelBox> toPresent_;
    std::vector<SDL_Rect> presentRects_;
    PresentStats presented_;
    uint64_t generation_;
    Vec2 screen_{};
    float scale_ = 1;
    Vec2 offset_{};
    int quads_ = 0;
    int framesSincePurge_ = 0;
    int64_t frame_ = 0;
    bool software_ = false;
    bool incremental_ = true;
    // Window only: the frame kept between frames, in the renderer's output size.
    SDL_Texture* target_ = nullptr;
    int targetWidth_ = 0, targetHeight_ = 0;
    bool targetsOffered_ = false;
    bool throughTarget_ = false;
    // Set from SDL's event watch when the renderer lost its targets or its whole device.
    std::atomic<bool> targetsLost_{false};
    std::atomic<bool> deviceLost_{false};

    // This frame's draws and the last finished frame's, as drawn on the surface now.
    std::vector<DrawCommand> frameDraws_;
    std::vector<DrawCommand> shownDraws_;
    bool open_ = false;    // Clear called, Finish not yet
    bool shown_ = false;   // the surface holds shownDraws_ over shownBackground_
    PixelBox output_;  // the renderer's output, in its pixels
    PixelBox clip_;
    bool clipped_ = false;
    std::array<uint8_t, 4> background_{};
    std::array<uint8_t, 4> shownBackground_{};
    Vec2 shownScreen_{};
    float shownScale_ = 0;
    Vec2 shownOffset_{};
    DirtyRegion dirty_;
    FinishStats finish_;
    struct StretchKey {
        const Texture* texture;
        int x, y, w, h, dw, dh;
        uint32_t tint;
        bool operator==(const StretchKey&) const = default;
    };
    struct StretchHash {
        size_t operator()(const StretchKey& k) const {
            const uint32_t fields[] = {static_cast<uint32_t>(k.x),  static_cast<uint32_t>(k.y),
                                       static_cast<uint32_t>(k.w),  static_cast<uint32_t>(k.h),
                                       static_cast<uint32_t>(k.dw), static_cast<uint32_t>(k.dh), k.tint};
            return Hash64(std::span<const uint32_t>(fields), reinterpret_cast<uintptr_t>(k.texture));
        }
    };
    struct StretchCopy {
        std::weak_ptr<Texture> texture;
        // Pixels of our own, drawn like any texture (so on our own surface SDL holds none).
        std::shared_ptr<Texture> copy;
        int64_t lastFrame = 0;
        size_t bytes = 0;
    };
    size_t preparedBudget_ = kDefaultPreparedBudget;
    size_t preparedBytes_ = 0;
    std::unordered_map<StretchKey, StretchCopy, StretchHash> stretched_;
    // Stretched draws seen in the last frames and when: a few, searched in place, their slots
    // reused once stale, so draws whose size changes every frame allocate nothing.
    struct StretchRequest {
        StretchKey key;
        int64_t frame;
    };
    std::vector<StretchRequest> stretchRequests_;
    struct Upload_ {
        std::weak_ptr<Texture> texture;
        SDL_Texture* handle = nullptr;  // SDL's copy, or null while no draw needed one
        int scaleMode = 0;              // SDL_ScaleMode its copies are made with
        size_t bytes = 0;               // of the copy
        int64_t lastSdlFrame = 0;       // the last frame SDL drew from the copy
        size_t regionBytes = 0;         // of the copies of its rectangles
        std::unordered_map<uint64_t, bool> opaque;  // by rectangle
    };
    std::unordered_map<const Texture*, Upload_> uploads_;
    // On our own surface: SDL's copies of rectangles of textures, for the draws SDL draws.
    struct RegionKey {
        const Texture* texture;
        int x, y, w, h;
        bool operator==(const RegionKey&) const = default;
    };
    struct RegionHash {
        size_t operator()(const RegionKey& k) const {
            const uint32_t fields[] = {static_cast<uint32_t>(k.x), static_cast<uint32_t>(k.y),
                                       static_cast<uint32_t>(k.w), static_cast<uint32_t>(k.h)};
            return Hash64(std::span<const uint32_t>(fields), reinterpret_cast<uintptr_t>(k.texture));
        }
    };
    struct RegionCopy {
        std::weak_ptr<Texture> texture;
        SDL_Texture* handle = nullptr;
        size_t bytes = 0;
        int64_t lastFrame = 0;
    };
    std::unordered_map<RegionKey, RegionCopy, RegionHash> regions_;
    // Drops the copies of rectangles unused a while (all of them; those of `only`).
    void DropRegions(bool all, const Texture* only = nullptr);
    size_t sdlTextureBytes_ = 0;
};

}  // namespace engine
