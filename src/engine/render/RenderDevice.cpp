#include "engine/render/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "engine/base/StartupProfile.h"
#include "engine/render/SoftwareDraw.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_generation{0};

}  // namespace

RenderDevice::RenderDevice(SDL_Renderer* renderer, SDL_Window* surfaceWindow)
    : renderer_(renderer), generation_(++g_generation) {
    if (!renderer_) return;
    surfaceWindow_ = surfaceWindow;
    surfaceWindowId_ = surfaceWindow ? SDL_GetWindowID(surfaceWindow) : 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    software_ = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    targetsOffered_ = known && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    SDL_AddEventWatch(&RenderDevice::WatchEvents, this);
}

int RenderDevice::WatchEvents(void* device, SDL_Event* event) {
    auto* self = static_cast<RenderDevice*>(device);
    if (event->type == SDL_RENDER_TARGETS_RESET) self->targetsLost_.store(true);
    if (event->type == SDL_RENDER_DEVICE_RESET) {
        self->targetsLost_.store(true);
        self->deviceLost_.store(true);
    }
    if (self->surfaceWindow_ && event->type == SDL_WINDOWEVENT && event->window.windowID == self->surfaceWindowId_) {
        // A new size frees the window's surface (SDL makes another on the next ask); an expose
        // means the display lost what it showed, while our surface still holds it.
        if (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) self->surfaceLost_.store(true);
        if (event->window.event == SDL_WINDOWEVENT_EXPOSED) self->exposed_.store(true);
    }
    return 1;
}

void RenderDevice::TakeWindowSurface() {
    const bool lost = surfaceLost_.exchange(false);
    if (lost) surface_ = nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(surfaceWindow_);
    if (lost || surface != surface_) {
        // A new surface holds nothing of ours: drawn whole, handed over whole.
        shown_ = false;
        presentAll_ = true;
        toPresent_.clear();
    }
    surface_ = surface;
    const uint32_t format = surface ? surface->format->format : 0;
    directPixels_ = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

void RenderDevice::PresentWindowSurface() {
    if (!surfaceWindow_) return;
    if (exposed_.exchange(false)) presentAll_ = true;
    int result = 0;
    if (presentAll_) {
        presented_ = {true, 0};
        result = SDL_UpdateWindowSurface(surfaceWindow_);
    } else {
        presented_ = {false, static_cast<int>(toPresent_.size())};
        if (toPresent_.empty()) return;  // nothing changed: the display still shows this frame
        std::vector<SDL_Rect>& rects = presentRects_;
        rects.clear();
        for (const PixelBox& b : toPresent_) rects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
        result = SDL_UpdateWindowSurfaceRects(surfaceWindow_, rects.data(), static_cast<int>(rects.size()));
    }
    toPresent_.clear();
    presentAll_ = result != 0;
    // A surface the window no longer has: the next frame takes the new one and draws whole.
    if (result != 0) surfaceLost_.store(true);
}

bool RenderDevice::BindTarget() {
    if (!targetsOffered_ || output_.Empty()) return false;
    if (target_ && (targetWidth_ != output_.x1 || targetHeight_ != output_.y1)) DropTarget();
    if (!target_) {
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, output_.x1, output_.y1);
        if (!target_) {
            targetsOffered_ = false;  // not asked again every frame
            return false;
        }
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);  // copied pixel for pixel
        targetWidth_ = output_.x1;
        targetHeight_ = output_.y1;
        shown_ = false;
    }
    if (SDL_SetRenderTarget(renderer_, target_) != 0) {
        DropTarget();
        return false;
    }
    return true;
}

void RenderDevice::DropTarget() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    targetWidth_ = targetHeight_ = 0;
    shown_ = false;
}

void RenderDevice::ForgetUploads() {
    stretched_.clear();
    stretchRequests_.clear();
    preparedBytes_ = 0;
    for (auto& [key, upload] : uploads_) {
        if (auto tex = upload.texture.lock()) {
            if (tex->backendGeneration == generation_) {
                tex->backendHandle = nullptr;
                tex->backendGeneration = 0;
            }
        }
        DropSdlCopy(upload);
    }
    uploads_.clear();
    DropRegions(true);
    shownDraws_.clear();
    shown_ = false;
}

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height) {
    // ARGB8888 is the format SDL's software blitters have fast paths for.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return std::make_unique<RenderDevice>(nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return std::make_unique<RenderDevice>(nullptr);
    }
    auto device = std::make_unique<RenderDevice>(renderer);
    SDL_DelEventWatch(&RenderDevice::WatchEvents, device.get());  // its own surface is never lost
    device->surface_ = surface;
    device->ownsSurface_ = true;
    device->directPixels_ = true;
    device->ownsRenderer_ = true;
    device->SetScreenPlacement({static_cast<float>(width), static_cast<float>(height)}, 1, {});
    return device;
}

RenderDevice::~RenderDevice() {
    if (renderer_) SDL_DelEventWatch(&RenderDevice::WatchEvents, this);
    ForgetUploads();
    DropTarget();
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_ && ownsSurface_) SDL_FreeSurface(surface_);
}

void RenderDevice::SetScreenPlacement(Vec2 screenSize, float scale, Vec2 offset) {
    screen_ = screenSize;
    scale_ = scale;
    offset_ = offset;
}

RenderDevice::Upload_* RenderDevice::Track(const std::shared_ptr<Texture>& texture) {
    if (texture->backendGeneration == generation_ && texture->backendHandle)
        return static_cast<Upload_*>(texture->backendHandle);
    auto it = uploads_.find(texture.get());
    if (it != uploads_.end()) {
        // The same address may belong to a newer texture once the old one has gone.
        if (!it->second.texture.expired() && it->second.texture.lock() == texture) return &it->second;
        DropSdlCopy(it->second);
        uploads_.erase(it);
    }
    if (texture->Width() <= 0 || texture->Height() <= 0 ||
        texture->Pixels().size() < static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()))
        return nullptr;
    Upload_& upload = uploads_[texture.get()];
    upload.texture = texture;
    // SDL gives a texture the scale quality asked for when it is made; a copy made later
    // stretches as one made now would.
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    const std::string_view q = quality ? quality : "";
    upload.scaleMode = q == "1" || q == "linear" ? SDL_ScaleModeLinear
                       : q == "2" || q == "best" ? SDL_ScaleModeBest
                                                 : SDL_ScaleModeNearest;
    texture->backendHandle = &upload;
    texture->backendGeneration = generation_;
    return &upload;
}

void RenderDevice::DropSdlCopy(Upload_& upload) {
    if (!upload.handle) return;
    SDL_DestroyTexture(upload.handle);
    upload.handle = nullptr;
    sdlTextureBytes_ -= upload.bytes;
    upload.bytes = 0;
}

SDL_Texture* RenderDevice::MakeSdlTexture(const Texture& texture, const SDL_Rect& area, int scaleMode) {
    // Our pixels are R, G, B, A in memory; the texture wants B, G, R, A (the format SDL's
    // software blitters are fast for). Swizzled without a copy of the whole image: an atlas is
    // tens of megabytes.
    const int w = area.w, h = area.h;
    const size_t stride = static_cast<size_t>(texture.Width());
    const uint32_t* from = texture.Pixels().data() + static_cast<size_t>(area.y) * stride + static_cast<size_t>(area.x);
    auto swizzleRows = [from, w, stride](int y0, int rows, uint32_t* to, int toPitch) {
        for (int y = 0; y < rows; ++y) {
            const uint32_t* in = from + static_cast<size_t>(y0 + y) * stride;
            uint32_t* out = to + static_cast<size_t>(y) * toPitch;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = in[x];
                out[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
            }
        }
    };
    SDL_Texture* handle = nullptr;
    if (software_) {
        // SDL's software texture is a surface of its own: written in place.
        handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        void* pixels = nullptr;
        int pitch = 0;
        if (handle && SDL_LockTexture(handle, nullptr, &pixels, &pitch) == 0) {
            swizzleRows(0, h, static_cast<uint32_t*>(pixels), pitch / 4);
            SDL_UnlockTexture(handle);
        } else if (handle) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
        }
    } else {
        handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        constexpr int kBand = 64;
        std::vector<uint32_t> band(static_cast<size_t>(w) * std::min(h, kBand));
        for (int y0 = 0; handle && y0 < h; y0 += kBand) {
            const int rows = std::min(kBand, h - y0);
            swizzleRows(y0, rows, band.data(), w);
            const SDL_Rect r{0, y0, w, rows};
            SDL_UpdateTexture(handle, &r, band.data(), w * 4);
        }
    }
    if (!handle) return nullptr;
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(handle, static_cast<SDL_ScaleMode>(scaleMode));
    sdlTextureBytes_ += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    return handle;
}

SDL_Texture* RenderDevice::SdlCopy(Upload_& upload, const Texture& texture) {
    upload.lastSdlFrame = frame_;
    if (upload.handle) return upload.handle;
    StartupProfile::Scope profiled(StartupProfile::Enabled() ? fmt::format("main thread: upload a {} x {} texture", texture.Width(), texture.Height())
                                                             : std::string());
    upload.handle = MakeSdlTexture(texture, {0, 0, texture.Width(), texture.Height()}, upload.scaleMode);
    if (upload.handle) upload.bytes = static_cast<size_t>(texture.Width()) * static_cast<size_t>(texture.Height()) * 4;
    return upload.handle;
}

SDL_Texture* RenderDevice::SdlCopyFor(const DrawCommand& d, SDL_Rect& src) {
    if (!d.texture) return nullptr;
    auto it = uploads_.find(d.texture);
    if (it == uploads_.end()) return nullptr;
    Upload_& upload = it->second;
    // Geometry reads the texture by its coordinates over the whole image.
    if (d.kind == DrawCommand::Kind::Geometry) return SdlCopy(upload, *d.texture);
    if (src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > d.texture->Width() ||
        src.y + src.h > d.texture->Height())
        return nullptr;
    // SDL's software copies, stretched or turned, read only the texels inside the source
    // rectangle: a copy of that rectangle alone draws the same pixels.
    if (upload.handle) return SdlCopy(upload, *d.texture);  // the whole copy is there anyway
    const RegionKey key{d.texture, src.x, src.y, src.w, src.h};
    auto found = regions_.find(key);
    if (found == regions_.end()) {
        const size_t bytes = static_cast<size_t>(src.w) * static_cast<size_t>(src.h) * 4;
        const size_t whole = static_cast<size_t>(d.texture->Width()) * static_cast<size_t>(d.texture->Height()) * 4;
        if (upload.regionBytes + bytes > whole / 2) {
            // Rectangles that change from frame to frame (a scrolled or filled picture) would
            // copy over and over: one copy of the whole texture serves them all.
            DropRegions(true, d.texture);
            return SdlCopy(upload, *d.texture);
        }
        SDL_Texture* handle = MakeSdlTexture(*d.texture, src, upload.scaleMode);
        if (!handle) return nullptr;
        found = regions_.emplace(key, RegionCopy{upload.texture, handle, bytes, 0}).first;
        upload.regionBytes += bytes;
    }
    found->second.lastFrame = frame_;
    src = {0, 0, key.w, key.h};
    return found->second.handle;
}

void RenderDevice::DropRegions(bool all, const Texture* only) {
    for (auto it = regions_.begin(); it != regions_.end();) {
        RegionCopy& copy = it->second;
        const bool drop = only ? it->first.texture == only
                               : all || copy.texture.expired() || copy.lastFrame + kIdleRegionFrames < frame_;
        if (!drop) {
            ++it;
            continue;
        }
        // The record it counts against, unless a newer texture took that address since.
        if (auto u = uploads_.find(it->first.texture);
            u != uploads_.end() && !u->second.texture.owner_before(copy.texture) && !copy.texture.owner_before(u->second.texture))
            u->second.regionBytes -= copy.bytes;
        SDL_DestroyTexture(copy.handle);
        sdlTextureBytes_ -= copy.bytes;
        it = regions_.erase(it);
    }
}

bool RenderDevice::RegionOpaque(const Texture& texture, const SDL_Rect& r) {
    auto it = uploads_.find(&texture);
    if (it == uploads_.end()) return false;
    const uint64_t key = (static_cast<uint64_t>(r.x & 0xFFFF) << 48) | (static_cast<uint64_t>(r.y & 0xFFFF) << 32) |
                         (static_cast<uint64_t>(r.w & 0xFFFF) << 16) | static_cast<uint64_t>(r.h & 0xFFFF);
    auto& known = it->second.opaque;
    if (auto k = known.find(key); k != known.end()) return k->second;
    bool opaque = r.x >= 0 && r.y >= 0 && r.x + r.w <= texture.Width() && r.y + r.h <= texture.Height();
    const auto& px = texture.Pixels();
    for (int y = r.y; opaque && y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if ((px[static_cast<size_t>(y) * texture.Width() + x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    known[key] = opaque;
    return opaque;
}

void RenderDevice::PurgeTextures() {
    framesSincePurge_ = 0;
    for (auto it = stretched_.begin(); it != stretched_.end();) {
        if (it->second.texture.expired() || it->second.lastFrame + 120 < frame_) {
            preparedBytes_ -= it->second.bytes;
            it = stretched_.erase(it);
        } else {
            ++it;
        }
    }
    DropRegions(false);
    std::erase_if(stretchRequests_, [this](const StretchRequest& r) { return r.frame + 2 < frame_; });
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.texture.expired()) {
            DropSdlCopy(it->second);
            it = uploads_.erase(it);
        } else {
            // On our own surface no command holds SDL's whole copy: it goes once unused a while.
            if (OwnDrawing() && it->second.handle && it->second.lastSdlFrame + kIdleRegionFrames < frame_)
                DropSdlCopy(it->second);
            ++it;
        }
    }
}

std::shared_ptr<Texture> RenderDevice::Prepared(const std::shared_ptr<Texture>& texture, const SDL_Rect& src, int w,
                                                int h, SDL_Color tint) {
    if (!software_ || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    if (src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > texture->Width() ||
        src.y + src.h > texture->Height())
        return nullptr;
    const uint32_t tintKey = (static_cast<uint32_t>(tint.r) << 24) | (static_cast<uint32_t>(tint.g) << 16) |
                             (static_cast<uint32_t>(tint.b) << 8) | tint.a;
    const StretchKey key{texture.get(), src.x, src.y, src.w, src.h, w, h, tintKey};
    if (auto it = stretched_.find(key); it != stretched_.end()) {
        if (it->second.texture.lock() == texture) {
            it->second.lastFrame = frame_;
            return it->second.copy;
        }
        preparedBytes_ -= it->second.bytes;  // a new texture where a gone one was
        stretched_.erase(it);
    }
    // Only draws that hold still get a copy: a size or tint that changes every frame (a growing
    // popup, a fading label) is drawn the slow way.
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (preparedBytes_ + bytes > preparedBudget_) return nullptr;
    StretchRequest* seen = nullptr;
    StretchRequest* stale = nullptr;
    for (StretchRequest& r : stretchRequests_) {
        if (r.key == key) seen = &r;
        else if (r.frame + 2 < frame_) stale = &r;
    }
    if (!seen || seen->frame + 1 < frame_) {
        // First seen (or not in the last frame): a copy only if it is asked for again next frame.
        if (seen) seen->frame = frame_;
        else if (stale) *stale = {key, frame_};
        else stretchRequests_.push_back({key, frame_});
        return nullptr;
    }
    seen->frame = -1000;  // a free slot from now on
    // Stretched smoothly (as SDL's linear stretch does), then tinted, rounding to nearest.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (w != src.w || h != src.h) {
        StretchSmoothly(*texture, {src.x, src.y, src.w, src.h}, w, h, pixels.data());
    } else {
        for (int y = 0; y < h; ++y)
            std::copy_n(texture->Pixels().data() + static_cast<size_t>(src.y + y) * texture->Width() + src.x, w,
                        pixels.data() + static_cast<size_t>(y) * w);
    }
    if (tintKey != 0xFFFFFFFFu) {
        // Texture order: R, G, B, A from the low byte up.
        const uint32_t by[4] = {tint.r, tint.g, tint.b, tint.a};
        for (uint32_t& p : pixels) {
            uint32_t q = 0;
            for (int c = 0; c < 4; ++c) q |= ((((p >> (8 * c)) & 0xFF) * by[c] + 127) / 255) << (8 * c);
            p = q;
        }
    }
    auto copy = std::make_shared<Texture>(w, h, std::move(pixels));
    stretched_[key] = {texture, copy, frame_, bytes};
    preparedBytes_ += bytes;
    return copy;
}

bool RenderDevice::ReadScreen(int& width, int& height, std::vector<uint32_t>& rgba) {
    if (!renderer_) return false;
    Finish();
    SDL_Rect area{static_cast<int>(std::lround(offset_.x)), static_cast<int>(std::lround(offset_.y)),
                  static_cast<int>(std::lround(screen_.x * scale_)), static_cast<int>(std::lround(screen_.y * scale_))};
    if (area.w <= 0 || area.h <= 0) return false;
    width = area.w;
    height = area.h;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // The kept frame is what was shown; read it, not a back buffer that a present may have
    // emptied.
    const bool fromTarget = throughTarget_ && target_ && SDL_SetRenderTarget(renderer_, target_) == 0;
    SDL_RenderFlush(renderer_);
    const bool read = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
    if (fromTarget) SDL_SetRenderTarget(renderer_, nullptr);
    return read;
}

}  // namespace engine
