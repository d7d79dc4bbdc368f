/*
 * Draws the active and persistent scenes from hooks on three frame phases, into the platform's
 * window renderer when there is one and into an off-screen surface otherwise. The Render hook
 * gathers cameras, world drawables and canvases and draws them. It leaves its outcome in
 * `drewThisFrame_`, which tells the Capture hook whether queued screenshots have pixels to save
 * and the Present hook whether there is a picture to show, so Render has to come before the other
 * two. Drawing settings are stored here as well as in the devices, because devices are made on
 * demand and replaced.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/base/OutputFile.h"
#include "engine/base/Quote.h"
#include "engine/device/AtomicFile.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Replaces the file whole (flushed, then renamed over it), so a reader never sees half a
// picture. Only a regular file or a new name in an existing folder is written (the rename
// replaces a link, never what it points to; a FIFO or device is left alone).
bool WritePng(const std::filesystem::path& file, int width, int height, std::vector<uint32_t>& rgba,
              std::string& error) {
    error = CheckOutputFile(file);
    if (!error.empty()) return false;
    // The surface borrows the pixels of `rgba` without copying them, at four bytes a pixel (1080
    // pixels make a row of 4320 bytes). The vector must stay unchanged until the surface is freed,
    // after the callback has run.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    // The temporary name is held to the same rule: a link left there is not written through.
    const FileWriteResult written = ReplaceFileWith(file, [&](const std::filesystem::path& temp) -> std::string {
        std::string why;
        const int fd = OpenOutputFile(temp, why);
        if (fd < 0) return fmt::format("{}: {}", Quoted(temp.string()), why);
        std::FILE* out = ::fdopen(fd, "wb");
        // Each wrapper owns the one before it once it exists, so only the step that failed needs
        // closing by hand: the descriptor if fdopen fails, the stream if SDL cannot wrap it.
        if (!out) ::close(fd);
        SDL_RWops* rw = out ? SDL_RWFromFP(out, SDL_TRUE) : nullptr;
        if (out && !rw) std::fclose(out);
        if (!rw) return "cannot open a temporary file";
        // The final 1 makes SDL_image close `rw`, and with it the stream, whether or not saving
        // worked. Buffered bytes are thus flushed before the callback returns; an empty string
        // means success.
        return IMG_SavePNG_RW(surface, rw, 1) == 0 ? std::string() : std::string(IMG_GetError());
    }, ".part");
    SDL_FreeSurface(surface);
    error = written.reason;
    return written.Ok();
}

}  // namespace

Renderer::Renderer(Engine& engine) : engine_(engine), preparedBudget_(RenderDevice::kDefaultPreparedBudget) {
    engine_.AddPhaseHook(FramePhase::Render, [this] { OnRender(); });
    engine_.AddPhaseHook(FramePhase::Capture, [this] { OnCapture(); });
    engine_.AddPhaseHook(FramePhase::Present, [this] { OnPresent(); });
    // The window device draws through the outgoing platform's SDL renderer, so it must go first.
    // Clearing the pointer as well makes WindowDevice() build a new device even if the next
    // renderer has the same address.
    platformReplacingId_ = engine_.platformReplacing.Add([this] {
        window_.reset();
        windowRenderer_ = nullptr;
    });
}

Renderer::~Renderer() { engine_.platformReplacing.Remove(platformReplacingId_); }

Vec2 Renderer::ScreenSize() const { return engine_.platform().ScreenSize(); }

void Renderer::RequestScreenshot(std::filesystem::path file, ScreenshotDone done) {
    if (file.is_relative()) file = engine_.Service<Device>().WritableDataFolder() / file;
    pending_.push_back({std::move(file), std::move(done)});
}

RenderDevice* Renderer::WindowDevice() {
    Platform& platform = engine_.platform();
    SDL_Renderer* native = platform.WindowRenderer();
    // The device is rebuilt only when the platform's renderer changes; a change to null drops it.
    if (native != windowRenderer_) {
        SDL_Window* surfaceWindow = native && platform.DrawsOnWindowSurface() ? SDL_RenderGetWindow(native) : nullptr;
        window_ = native ? std::make_unique<RenderDevice>(native, surfaceWindow) : nullptr;
        windowRenderer_ = native;
        if (window_) {
            window_->SetIncremental(incremental_);
            window_->SetPreparedBudget(preparedBudget_);
        }
    }
    if (!window_) return nullptr;
    // Set on every call, since the screen size and placement can change while the renderer stays
    // the same.
    const ScreenPlacement placement = platform.WindowPlacement();
    window_->SetScreenPlacement(platform.ScreenSize(), placement.scale, placement.offset);
    return window_.get();
}

RenderDevice* Renderer::ActiveDevice() {
    if (engine_.platform().WindowRenderer()) return WindowDevice();
    const Vec2 size = ScreenSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return nullptr;
    // Kept while the size stays the same, because incremental drawing compares with the pixels
    // already there.
    if (!offscreen_ || offscreen_->ScreenSize().x != size.x || offscreen_->ScreenSize().y != size.y) {
        offscreen_ = RenderDevice::CreateOffscreen(w, h);
        offscreen_->SetIncremental(incremental_);
        offscreen_->SetPreparedBudget(preparedBudget_);
        if (!offscreen_->IsValid()) {
            engine_.log().Error(fmt::format("Renderer: cannot make an off-screen surface of {} x {}: {}", w, h,
                                            SDL_GetError()));
            // Dropped so that the next call tries again instead of reusing an invalid device.
            offscreen_.reset();
            return nullptr;
        }
    }
    return offscreen_.get();
}

void Renderer::SetIncrementalDrawing(bool on) {
    incremental_ = on;
    if (offscreen_) offscreen_->SetIncremental(on);
    if (window_) window_->SetIncremental(on);
}

void Renderer::SetPreparedBudget(size_t bytes) {
    preparedBudget_ = bytes;
    if (offscreen_) offscreen_->SetPreparedBudget(bytes);
    if (window_) window_->SetPreparedBudget(bytes);
}

void Renderer::OnRender() {
    // Cleared before the early return, so a skipped frame is neither captured nor presented.
    drewThisFrame_ = false;
    const bool windowed = engine_.platform().WindowRenderer() != nullptr;
    // A hidden window shows nothing: draw only what a screenshot asks for.
    const bool shown = windowed && !engine_.IsApplicationPaused();
    // A paused window with a screenshot queued passes this test, and OnPresent() then shows that
    // frame too.
    if (!shown && !drawEveryFrame_ && pending_.empty()) return;
    DrawNow();
}

void Renderer::DrawNow() {
    RenderDevice* device = ActiveDevice();
    if (!device) return;
    Draw(*device);
    drewThisFrame_ = true;
}

void Renderer::Collect() {
    // These are borrowed pointers to components, gathered again for each draw because the scenes
    // may have changed since.
    camera_ = nullptr;
    drawables_.clear();
    overlays_.clear();
    // The loaded scenes, as LoadedScenes() lists them, without making a list every frame.
    SceneManager& scenes = engine_.scenes();
    for (Scene* scene : {&scenes.ActiveScene(), &scenes.PersistentScene()}) {
        for (size_t r = 0; r < scene->RootCount(); ++r) {
            scene->Root(r)->Walk([this](Node& node) {
                if (!node.ActiveInHierarchy() || node.IsDestroyed()) return;
                for (auto& c : node.Components()) {
                    if (!c->IsActiveAndEnabled()) continue;
                    // The first enabled camera met wins, so one in the active scene comes before
                    // one in the persistent scene. The three casts are independent: one component
                    // may be collected in several roles.
                    if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && !camera_) camera_ = cam;
                    if (auto* d = dynamic_cast<const IWorldDrawable*>(c.get())) drawables_.push_back(d);
                    if (auto* o = dynamic_cast<IScreenDrawable*>(c.get()); o && o->DrawsOnItsOwn())
                        overlays_.push_back(o);
                }
            });
        }
    }
}

void Renderer::Draw(RenderDevice& device) {
    Collect();
    const Vec2 screen = device.ScreenSize();
    // Without a camera the world is left out, but the canvases are still drawn, over black.
    device.Clear(camera_ ? camera_->BackgroundColor() : Color::Black());
    // Few canvases: an insertion sort keeps equals in hierarchy order without allocating.
    for (size_t i = 1; i < overlays_.size(); ++i)
        for (size_t j = i; j > 0 && overlays_[j - 1]->ScreenSortingOrder() > overlays_[j]->ScreenSortingOrder(); --j)
            std::swap(overlays_[j - 1], overlays_[j]);
    // Root canvases sorted below 0 are backdrops: drawn before the world, which goes over them.
    size_t behind = 0;
    // With sorted orders -1, 0 and 5, `behind` stops at 1: the first canvas is drawn here and the
    // loop after the world resumes at the second.
    while (behind < overlays_.size() && overlays_[behind]->ScreenSortingOrder() < 0)
        overlays_[behind++]->DrawScreen(device, screen);
    // A clip left by a backdrop canvas would otherwise cut the world.
    device.SetClip(std::nullopt);
    if (camera_) {
        quads_.clear();
        for (const IWorldDrawable* d : drawables_) d->CollectWorldQuads(quads_);
        // By sorting order, keeping the collection order among equals (no temporary buffer).
        order_.clear();
        // std::sort is not stable, so the index breaks ties: orders 2, 0, 2 sort to (0,1), (2,0),
        // (2,2).
        for (size_t i = 0; i < quads_.size(); ++i) order_.push_back({quads_[i].sortingOrder, static_cast<uint32_t>(i)});
        std::sort(order_.begin(), order_.end());
        const float ppu = camera_->PixelsPerUnit(screen);
        const Vec2 centre = camera_->WorldToScreen({0, 0}, screen);
        // World units to screen pixels: y flips.
        const Affine2D view{ppu, 0, 0, -ppu, centre.x, centre.y};
        for (const auto& [sortingOrder, index] : order_) {
            const WorldQuad& q = quads_[index];
            if (!q.sprite || q.sprite->pixelsPerUnit <= 0) continue;  // nothing drawable
            const Sprite& s = *q.sprite;
            const float w = s.width / s.pixelsPerUnit, h = s.height / s.pixelsPerUnit;
            // Corners relative to the pivot, in world units: 200 x 100 pixels at 100 per unit with
            // pivot (0.5, 0) span x from -1 to 1 and y from 0 to 1.
            const float x0 = -s.pivot.x * w, x1 = (1 - s.pivot.x) * w;
            const float y0 = -s.pivot.y * h, y1 = (1 - s.pivot.y) * h;
            const Affine2D m = view * q.transform;
            // Starts at the top left and goes clockwise on screen for an unturned sprite. World y
            // points up while texture rows run down, so the larger y comes first.
            const Vec2 corners[4] = {m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0}), m.Apply({x0, y0})};
            device.DrawQuad(s.texture, {s.x, s.y, s.width, s.height}, corners, q.color);
        }
    }
    for (size_t i = behind; i < overlays_.size(); ++i) overlays_[i]->DrawScreen(device, screen);
    device.SetClip(std::nullopt);
    // Must come before the figures below, which describe this finish.
    device.Finish();
    ++stats_.framesDrawn;
    stats_.quads = device.QuadCount();
    stats_.whole = device.LastFinish().whole;
    stats_.pixelsDrawn = device.LastFinish().pixels;
}

bool Renderer::ReadLastFrame(int& width, int& height, std::vector<uint32_t>& rgba) {
    RenderDevice* device = ActiveDevice();
    return device && device->ReadScreen(width, height, rgba);
}

void Renderer::OnCapture() {
    if (pending_.empty()) return;
    // Taken out of the member first: a callback may request another screenshot, which then joins a
    // fresh list for a later capture instead of changing the one being walked.
    auto pending = std::move(pending_);
    pending_.clear();
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    // One read serves all the requests. It happens before presenting, after which SDL no longer
    // guarantees the back buffer's contents.
    const bool have = drewThisFrame_ && ReadLastFrame(w, h, pixels);
    for (auto& p : pending) {
        std::string error = have ? std::string() : std::string("nothing was drawn");
        const bool ok = have && WritePng(p.file, w, h, pixels, error);
        if (ok)
            engine_.log().Info(fmt::format("Screenshot: {}", p.file.string()));
        else
            engine_.log().Error(fmt::format("Screenshot: cannot write {}: {}", Quoted(p.file.string()), error));
        // Runs on failure too, after the outcome is logged.
        if (p.done) p.done(ok, p.file);
    }
}

void Renderer::OnPresent() {
    // When nothing was drawn, the display keeps its previous picture.
    if (!drewThisFrame_ || !engine_.platform().WindowRenderer()) return;
    // On the window's own surface only the boxes drawn are handed to the display.
    if (window_ && window_->OnWindowSurface()) {
        window_->PresentWindowSurface();
        stats_.presentedWhole = window_->LastPresent().whole;
        stats_.presentedBoxes = window_->LastPresent().boxes;
    } else {
        engine_.platform().Present();
    }
    // The start-up time is logged once, for the first frame that reaches a window.
    if (presentedAny_) return;
    presentedAny_ = true;
    // On the clock a launcher reads too, so start-up can be timed from outside.
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    engine_.log().Info(fmt::format("Renderer: first frame presented at {:.4f} s on the monotonic clock", now));
}

}  // namespace engine
