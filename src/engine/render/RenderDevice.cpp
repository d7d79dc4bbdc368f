#include "engine/render/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_generation{0};

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

}  // namespace

RenderDevice::RenderDevice(SDL_Renderer* renderer) : renderer_(renderer), generation_(++g_generation) {
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::make_unique<RenderDevice>(nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return std::make_unique<RenderDevice>(nullptr);
    }
    auto device = std::make_unique<RenderDevice>(renderer);
    device->surface_ = surface;
    device->ownsRenderer_ = true;
    device->SetScreenPlacement({static_cast<float>(width), static_cast<float>(height)}, 1, {});
    return device;
}

RenderDevice::~RenderDevice() {
    for (auto& [key, upload] : uploads_) {
        if (auto tex = upload.texture.lock()) {
            if (tex->backendGeneration == generation_) {
                tex->backendHandle = nullptr;
                tex->backendGeneration = 0;
            }
        }
        SDL_DestroyTexture(upload.handle);
    }
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void RenderDevice::SetScreenPlacement(Vec2 screenSize, float scale, Vec2 offset) {
    screen_ = screenSize;
    scale_ = scale;
    offset_ = offset;
}

void RenderDevice::Clear(Color color) {
    quads_ = 0;
    if (!renderer_) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = ToSdl(color);
    // Letterbox bars are black; the game's screen gets its own colour.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect all{offset_.x, offset_.y, screen_.x * scale_, screen_.y * scale_};
    SDL_RenderFillRectF(renderer_, &all);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (++framesSincePurge_ >= 120) PurgeTextures();
}

SDL_Texture* RenderDevice::Upload(const std::shared_ptr<Texture>& texture) {
    if (texture->backendGeneration == generation_ && texture->backendHandle)
        return static_cast<SDL_Texture*>(texture->backendHandle);
    auto it = uploads_.find(texture.get());
    if (it != uploads_.end()) {
        // The same address may belong to a newer texture once the old one has gone.
        if (!it->second.texture.expired() && it->second.texture.lock() == texture) return it->second.handle;
        SDL_DestroyTexture(it->second.handle);
        uploads_.erase(it);
    }
    if (texture->Width() <= 0 || texture->Height() <= 0 ||
        texture->Pixels().size() < static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()))
        return nullptr;
    SDL_Texture* handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                            texture->Width(), texture->Height());
    if (!handle) return nullptr;
    SDL_UpdateTexture(handle, nullptr, texture->Pixels().data(), texture->Width() * 4);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    uploads_[texture.get()] = {texture, handle};
    texture->backendHandle = handle;
    texture->backendGeneration = generation_;
    return handle;
}

void RenderDevice::PurgeTextures() {
    framesSincePurge_ = 0;
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.texture.expired()) {
            SDL_DestroyTexture(it->second.handle);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderDevice::DrawQuad(const std::shared_ptr<Texture>& texture, PixelRect source, const Vec2 corners[4],
                            Color color) {
    if (!renderer_ || color.a <= 0) return;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = {offset_.x + corners[i].x * scale_, offset_.y + corners[i].y * scale_};
    SDL_Texture* handle = texture ? Upload(texture) : nullptr;
    if (texture && !handle) return;
    ++quads_;
    const SDL_Color c = ToSdl(color);
    const bool axisAligned = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x;
    if (axisAligned) {
        // Rectangles take the renderer's blit path, much faster than triangles in software.
        const float x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
        const float y0 = std::min(p[0].y, p[3].y), y1 = std::max(p[0].y, p[3].y);
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (!handle) {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        int flip = SDL_FLIP_NONE;
        if (p[1].x < p[0].x) flip |= SDL_FLIP_HORIZONTAL;
        if (p[3].y < p[0].y) flip |= SDL_FLIP_VERTICAL;
        SDL_Rect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                     static_cast<int>(std::lround(source.w)), static_cast<int>(std::lround(source.h))};
        SDL_SetTextureColorMod(handle, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(handle, c.a);
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer_, handle, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, handle, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture) {
        u0 = source.x / static_cast<float>(texture->Width());
        v0 = source.y / static_cast<float>(texture->Height());
        u1 = (source.x + source.w) / static_cast<float>(texture->Width());
        v1 = (source.y + source.h) / static_cast<float>(texture->Height());
        SDL_SetTextureColorMod(handle, 255, 255, 255);
        SDL_SetTextureAlphaMod(handle, 255);
    }
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, c, uv[i]};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, handle, v, 4, kIndices, 6);
}

void RenderDevice::SetClip(std::optional<PixelRect> clip) {
    if (!renderer_) return;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const float x0 = offset_.x + clip->x * scale_, y0 = offset_.y + clip->y * scale_;
    const float x1 = offset_.x + (clip->x + clip->w) * scale_, y1 = offset_.y + (clip->y + clip->h) * scale_;
    SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    r.w = std::max(0, static_cast<int>(std::ceil(x1)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(y1)) - r.y);
    SDL_RenderSetClipRect(renderer_, &r);
}

bool RenderDevice::ReadScreen(int& width, int& height, std::vector<uint32_t>& rgba) {
    if (!renderer_) return false;
    SDL_Rect area{static_cast<int>(std::lround(offset_.x)), static_cast<int>(std::lround(offset_.y)),
                  static_cast<int>(std::lround(screen_.x * scale_)), static_cast<int>(std::lround(screen_.y * scale_))};
    if (area.w <= 0 || area.h <= 0) return false;
    width = area.w;
    height = area.h;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    SDL_RenderFlush(renderer_);
    return SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

}  // namespace engine
