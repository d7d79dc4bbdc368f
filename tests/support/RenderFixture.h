/*
 * Brings the renderer's last frame and PNG files into one in-memory form, a row-by-row buffer of
 * 32-bit pixels, so tests can probe both with the same calls. A test draws first, then takes the
 * copy; later drawing does not alter it. Single pixels are read with exact values, while the box
 * counts allow a tolerance per channel. A solid-colour sprite serves as a subject with a known
 * colour, and a log search covers messages captured along the way.
 */
#pragma once
// Helpers for tests that look at drawn pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace rendertest {

struct Pixel {
    // Ints rather than bytes, so channel differences can go negative and -1 can mark a pixel
    // outside the frame.
    int r = 0, g = 0, b = 0, a = 255;
    Pixel() = default;
    Pixel(int r_, int g_, int b_, int a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    // Exact on all four channels, alpha included, unlike the tolerant match in Count.
    bool operator==(const Pixel&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Pixel& p) {
        return os << "rgba(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
    }
};

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> rgba;
    Pixel At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1, -1};
        // Bytes are taken in memory order R, G, B, A. In a frame 100 wide, (5, 2) is element 205.
        const auto* p = reinterpret_cast<const uint8_t*>(&rgba[static_cast<size_t>(y) * width + x]);
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in the box whose colour is within `tolerance` of `c` on every channel.
    int Count(int x0, int y0, int x1, int y1, Pixel c, int tolerance = 8) const {
        // The box is half-open: x1 and y1 are excluded, so 0,0,10,10 covers 100 pixels. Alpha is
        // not compared.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pixel p = At(x, y);
                if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                    std::abs(p.b - c.b) <= tolerance)
                    ++n;
            }
        return n;
    }
    // Pixels in the box that differ from `background` by more than `tolerance`.
    int CountNot(int x0, int y0, int x1, int y1, Pixel background, int tolerance = 24) const {
        // One channel beyond the tolerance is enough to count. With 90 of 100 pixels matching the
        // background, this gives 10.
        return (x1 - x0) * (y1 - y0) - Count(x0, y0, x1, y1, background, tolerance);
    }
};

// A captured line of that level containing `part`.
inline bool LogHas(const engine::CaptureSink& log, engine::LogLevel level, std::string_view part) {
    for (const auto& l : log.lines)
        if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
}

inline Frame ReadFrame(engine::Renderer& r) {
    Frame f;
    r.ReadLastFrame(f.width, f.height, f.rgba);
    return f;
}

inline Frame LoadPng(const std::filesystem::path& file) {
    Frame f;
    SDL_Surface* s = IMG_Load(file.string().c_str());
    // A file that cannot be loaded gives a 0x0 frame, where At answers -1 on every channel.
    if (!s) return f;
    // Whatever format the PNG decodes to, this gives four bytes per pixel in the order At reads.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    f.width = c->w;
    f.height = c->h;
    f.rgba.resize(static_cast<size_t>(c->w) * c->h);
    // Copied row by row because a surface's pitch may exceed width * 4, while the frame's rows
    // have no padding.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&f.rgba[static_cast<size_t>(y) * c->w], static_cast<uint8_t*>(c->pixels) + y * c->pitch, c->w * 4);
    SDL_FreeSurface(c);
    return f;
}

// A sprite of one colour (0xAABBGGRR), `w` x `h` texture pixels at 100 per unit.
inline std::shared_ptr<const engine::Sprite> SolidSprite(uint32_t abgr, int w, int h) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "solid";
    // On a little-endian machine 0xFF0000FF is stored as FF 00 00 FF, which is opaque red.
    s->texture = std::make_shared<engine::Texture>(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, abgr));
    s->width = static_cast<float>(w);
    s->height = static_cast<float>(h);
    return s;
}

}  // namespace rendertest
