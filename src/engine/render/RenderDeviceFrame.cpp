// RenderDevice's frame: collecting the draws, comparing them with the last frame's, issuing them.
#include "engine/render/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/SoftwareDraw.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// The whole pixels a box of float corners may touch, `pad` pixels wider on every side.
PixelBox Around(const Vec2* p, int n, int pad) {
    float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x);
        y0 = std::min(y0, p[i].y);
        x1 = std::max(x1, p[i].x);
        y1 = std::max(y1, p[i].y);
    }
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return {};
    // Far beyond any output, a box is as good as its part nearer in (and fits an int).
    static constexpr float kFar = 1 << 24;
    auto near = [](float v) { return std::clamp(v, -kFar, kFar); };
    return {static_cast<int>(std::floor(near(x0))) - pad, static_cast<int>(std::floor(near(y0))) - pad,
            static_cast<int>(std::ceil(near(x1))) + pad, static_cast<int>(std::ceil(near(y1))) + pad};
}

void Outline(const Vec2* p, float reach, DrawCommand& out) {
    for (size_t i = 0; i < 4; ++i) {
        out.points[2 * i] = p[i].x;
        out.points[2 * i + 1] = p[i].y;
    }
    out.outlined = true;
    out.reach = reach;
}

}  // namespace

void RenderDevice::Clear(Color color) {
    quads_ = 0;
    if (!renderer_) return;
    const SDL_Color c = ToSdl(color);
    background_ = {c.r, c.g, c.b, c.a};
    if (surfaceWindow_) TakeWindowSurface();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    output_ = {0, 0, w, h};
    frameDraws_.clear();
    // Before this frame's draws take any upload: what a lost device held is gone.
    if (targetsLost_.exchange(false)) DropTarget();
    if (deviceLost_.exchange(false)) ForgetUploads();
    clipped_ = false;
    open_ = true;
    ++frame_;
    if (++framesSincePurge_ >= 120) PurgeTextures();
    else if (!regions_.empty()) DropRegions(false);
}

void RenderDevice::DrawWhole() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    const auto& c = background_;
    if (CoveredByOpaque(frameDraws_, output_)) {
        // Opaque art hides every pixel of the background and bars.
    } else if (offset_.x == 0 && offset_.y == 0 && screen_.x * scale_ >= output_.x1 && screen_.y * scale_ >= output_.y1) {
        SDL_SetRenderDrawColor(renderer_, c[0], c[1], c[2], c[3]);
        SDL_RenderClear(renderer_);
    } else {
        // Letterbox bars are black; the game's screen gets its own colour.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c[0], c[1], c[2], c[3]);
        SDL_FRect all{offset_.x, offset_.y, screen_.x * scale_, screen_.y * scale_};
        SDL_RenderFillRectF(renderer_, &all);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    for (const DrawCommand& command : frameDraws_) Issue(command, output_);
    finish_ = {true, 1, output_.Area()};
}

void RenderDevice::DrawChanged(const DirtyRegion& region) {
    finish_ = {false, region.Count(), region.Area()};
    const auto& c = background_;
    for (int i = 0; i < region.Count(); ++i) {
        const PixelBox& box = region.Box(i);
        // The box starts again from the background (unless opaque art hides all of it), then
        // every draw that reaches into it.
        if (!CoveredByOpaque(frameDraws_, box)) {
            const SDL_Rect r{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
            SDL_RenderSetClipRect(renderer_, &r);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, c[0], c[1], c[2], c[3]);
            SDL_RenderFillRect(renderer_, &r);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        for (const DrawCommand& command : frameDraws_)
            if (command.Reaches(box)) Issue(command, box);
    }
}

void RenderDevice::Finish() {
    if (!open_) return;
    open_ = false;
    // A window's back buffer is not known to keep its pixels: its frame is drawn into a kept
    // texture, then copied to the screen.
    throughTarget_ = !surface_ && !surfaceWindow_ && BindTarget();
    const bool same = KeepsPixels() && incremental_ && shown_ && background_ == shownBackground_ &&
                      screen_.x == shownScreen_.x && screen_.y == shownScreen_.y && scale_ == shownScale_ &&
                      offset_.x == shownOffset_.x && offset_.y == shownOffset_.y;
    bool whole = !same;
    if (same) {
        dirty_.Reset(output_);
        AddChanges(shownDraws_, frameDraws_, dirty_);
        // The boxes never overlap, so drawing them costs no more pixels than a whole frame;
        // past three quarters of the screen one pass over everything is as cheap.
        if (dirty_.Area() * 4 <= output_.Area() * 3) dirty_.Settle(frameDraws_);
        whole = dirty_.Area() * 4 > output_.Area() * 3;
    }
    if (whole)
        DrawWhole();
    else
        DrawChanged(dirty_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (surfaceWindow_) {
        // What the display is handed next: the boxes drawn, or everything.
        SDL_RenderFlush(renderer_);
        if (whole) {
            presentAll_ = true;
            toPresent_.clear();
        } else if (!presentAll_) {
            for (int i = 0; i < dirty_.Count(); ++i) toPresent_.push_back(dirty_.Box(i).Intersect(output_));
            std::erase_if(toPresent_, [](const PixelBox& b) { return b.Empty(); });
            // Frames drawn and never shown (a screenshot while hidden) pile up: then all of it.
            if (toPresent_.size() > 256) {
                presentAll_ = true;
                toPresent_.clear();
            }
        }
    }
    if (throughTarget_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    std::swap(shownDraws_, frameDraws_);
    frameDraws_.clear();  // lets go of the textures only the frame before needed
    if (!KeepsPixels()) shownDraws_.clear();  // nothing to compare with: keep no textures alive
    shown_ = KeepsPixels();
    shownBackground_ = background_;
    shownScreen_ = screen_;
    shownScale_ = scale_;
    shownOffset_ = offset_;
}

void RenderDevice::DrawQuad(const std::shared_ptr<Texture>& texture, PixelRect source, const Vec2 corners[4],
                            Color color) {
    if (!renderer_ || !open_ || color.a <= 0) return;
    frameDraws_.emplace_back();
    if (!Resolve(texture, source, corners, color, frameDraws_.back())) frameDraws_.pop_back();
}

bool RenderDevice::Resolve(const std::shared_ptr<Texture>& texture, PixelRect source, const Vec2 corners[4],
                           Color color, DrawCommand& out) {
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = {offset_.x + corners[i].x * scale_, offset_.y + corners[i].y * scale_};
    Upload_* upload = texture ? Track(texture) : nullptr;
    if (texture && !upload) return false;
    // On our own surface SDL gets a copy only of what a draw needs it for (in Issue).
    SDL_Texture* handle = upload && !OwnDrawing() ? SdlCopy(*upload, *texture) : nullptr;
    if (texture && !handle && !OwnDrawing()) return false;
    const bool textured = upload != nullptr;
    ++quads_;
    const SDL_Color c = ToSdl(color);
    const Vec2 u = p[1] - p[0], v = p[3] - p[0];
    const float w = std::hypot(u.x, u.y), h = std::hypot(v.x, v.y);
    if (w < 0.5f || h < 0.5f) return false;
    const bool axisAligned = std::fabs(u.y) < 0.01f && std::fabs(v.x) < 0.01f;
    const bool rectangle = std::fabs(u.x * v.x + u.y * v.y) < 0.001f * w * h;
    const SDL_Rect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                       static_cast<int>(std::lround(source.w)), static_cast<int>(std::lround(source.h))};
    out.texture = texture.get();
    out.keep = texture;
    out.handle = handle;
    out.smooth = upload && upload->scaleMode != SDL_ScaleModeNearest;
    out.tint = {c.r, c.g, c.b, c.a};
    out.color = out.tint;
    out.src = {src.x, src.y, src.w, src.h};
    out.clipped = clipped_;
    out.clip = clip_;
    // Opaque art drawn without see-through tint is copied without blending.
    if (textured && (axisAligned || rectangle)) out.blend = !(c.a == 255 && RegionOpaque(*texture, src));
    PixelBox bounds;
    if (axisAligned) {
        // Rectangles take the renderer's blit path, much faster than triangles in software;
        // whole pixels keep an unscaled copy a plain blit.
        const float x0 = std::round(std::min(p[0].x, p[1].x)), x1 = std::round(std::max(p[0].x, p[1].x));
        const float y0 = std::round(std::min(p[0].y, p[3].y)), y1 = std::round(std::max(p[0].y, p[3].y));
        out.dst = {x0, y0, x1 - x0, y1 - y0};
        const Vec2 box[2] = {{x0, y0}, {x1, y1}};
        bounds = Around(box, 2, 0);
        if (!textured) {
            out.kind = DrawCommand::Kind::Fill;
            out.blend = c.a != 255;  // an opaque fill needs no blending (much faster in software)
        } else {
            int flip = SDL_FLIP_NONE;
            if (u.x < 0) flip |= SDL_FLIP_HORIZONTAL;
            if (v.y < 0) flip |= SDL_FLIP_VERTICAL;
            out.flip = static_cast<uint8_t>(flip);
            out.kind = flip == SDL_FLIP_NONE ? DrawCommand::Kind::Copy : DrawCommand::Kind::CopyEx;
            const int dw = static_cast<int>(out.dst[2]), dh = static_cast<int>(out.dst[3]);
            const bool scaled = dw != src.w || dh != src.h;
            const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
            bool prepared = false;
            if ((scaled || tinted) && flip == SDL_FLIP_NONE) {
                if (std::shared_ptr<Texture> copy = Prepared(texture, src, dw, dh, c)) {
                    // A plain copy of the kept one, which carries the stretch and the tint.
                    Upload_* kept = Track(copy);
                    SDL_Texture* keptHandle = kept && !OwnDrawing() ? SdlCopy(*kept, *copy) : nullptr;
                    if (kept && (OwnDrawing() || keptHandle)) {
                        out.texture = copy.get();
                        out.keep = std::move(copy);
                        out.handle = keptHandle;
                        out.src = {0, 0, dw, dh};
                        out.color = {255, 255, 255, 255};
                        prepared = true;
                    }
                }
            }
            out.clipSensitive = out.kind == DrawCommand::Kind::Copy && !prepared && scaled;
        }
    } else if (textured && rectangle && surface_ && directPixels_) {
        // A turned rectangle on our own surface: drawn in one pass by our helper (SDL's software
        // rotation makes two temporary images every time).
        out.kind = DrawCommand::Kind::Turned;
        bounds = Around(p, 4, 1);
        Outline(p, 1, out);
    } else if (textured && rectangle) {
        // A turned rectangle: one rotated copy.
        const Vec2 centre{(p[0].x + p[2].x) * 0.5f, (p[0].y + p[2].y) * 0.5f};
        out.kind = DrawCommand::Kind::CopyEx;
        out.angle = std::atan2(u.y, u.x) * 180.0 / 3.14159265358979323846;
        out.flip = static_cast<uint8_t>(u.x * v.y - u.y * v.x < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        out.dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        // The rotated image is rounded out to whole pixels around its corners; outside the
        // quad it is see-through, or masked when copied without blending.
        bounds = Around(p, 4, 3);
        Outline(p, 3, out);
    } else {
        out.kind = DrawCommand::Kind::Geometry;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (texture) {
            u0 = source.x / static_cast<float>(texture->Width());
            v0 = source.y / static_cast<float>(texture->Height());
            u1 = (source.x + source.w) / static_cast<float>(texture->Width());
            v1 = (source.y + source.h) / static_cast<float>(texture->Height());
        }
        out.uv = {u0, v0, u1, v0, u1, v1, u0, v1};
        bounds = Around(p, 4, 1);
        Outline(p, 1, out);
    }
    bounds = bounds.Intersect(output_);
    if (clipped_) bounds = bounds.Intersect(clip_);
    out.bounds = bounds;
    // Our own drawing draws a stretched copy in any part exactly as whole; SDL does not.
    if (out.clipSensitive && OwnDrawing() && DrawsEveryPartOnSurface(surface_->w, surface_->h, out))
        out.clipSensitive = false;
    return !bounds.Empty();
}

void RenderDevice::Issue(const DrawCommand& d, const PixelBox& area) {
    if (surface_ && directPixels_) {
        // Straight into the surface where our drawing writes SDL's pixels (much faster than
        // SDL's software blits), after what SDL has queued.
        SDL_RenderFlush(renderer_);
        const SurfaceView view{static_cast<uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4};
        if (DrawPartOnSurface(view, d, area)) return;
    }
    if (!d.clipped && area == output_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        const PixelBox clip = d.clipped ? d.clip.Intersect(area) : area;
        if (clip.Empty()) return;
        const SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
        SDL_RenderSetClipRect(renderer_, &r);
    }
    const auto& c = d.color;
    auto* handle = static_cast<SDL_Texture*>(d.handle);
    const SDL_FRect dst{d.dst[0], d.dst[1], d.dst[2], d.dst[3]};
    SDL_Rect src{d.src[0], d.src[1], d.src[2], d.src[3]};
    if (!handle && d.texture && !(handle = SdlCopyFor(d, src))) return;
    const SDL_BlendMode blend = d.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    switch (d.kind) {
        case DrawCommand::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer_, blend);
            SDL_SetRenderDrawColor(renderer_, c[0], c[1], c[2], c[3]);
            SDL_RenderFillRectF(renderer_, &dst);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            return;
        case DrawCommand::Kind::Copy:
        case DrawCommand::Kind::CopyEx:
            SDL_SetTextureColorMod(handle, c[0], c[1], c[2]);
            SDL_SetTextureAlphaMod(handle, c[3]);
            SDL_SetTextureBlendMode(handle, blend);
            if (d.kind == DrawCommand::Kind::Copy)
                SDL_RenderCopyF(renderer_, handle, &src, &dst);
            else
                SDL_RenderCopyExF(renderer_, handle, &src, &dst, d.angle, nullptr,
                                  static_cast<SDL_RendererFlip>(d.flip));
            return;
        case DrawCommand::Kind::Turned:
            return;  // drawn above
        case DrawCommand::Kind::Geometry: {
            if (handle) {
                SDL_SetTextureColorMod(handle, 255, 255, 255);
                SDL_SetTextureAlphaMod(handle, 255);
                SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
            }
            SDL_Vertex vert[4];
            for (size_t i = 0; i < 4; ++i)
                vert[i] = {{d.points[2 * i], d.points[2 * i + 1]}, {c[0], c[1], c[2], c[3]}, {d.uv[2 * i], d.uv[2 * i + 1]}};
            static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer_, handle, vert, 4, kIndices, 6);
            return;
        }
    }
}

void RenderDevice::SetClip(std::optional<PixelRect> clip) {
    clipped_ = clip.has_value();
    if (!clip) return;
    const float x0 = offset_.x + clip->x * scale_, y0 = offset_.y + clip->y * scale_;
    const float x1 = offset_.x + (clip->x + clip->w) * scale_, y1 = offset_.y + (clip->y + clip->h) * scale_;
    SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    r.w = std::max(0, static_cast<int>(std::ceil(x1)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(y1)) - r.y);
    clip_ = {r.x, r.y, r.x + r.w, r.y + r.h};
}

}  // namespace engine
