#pragma once
// An image the renderer can draw: its pixels in memory (RGBA, 8 bits a channel) and, once
// uploaded, whatever the active backend keeps for it. Made by asset decoders on a worker thread;
// the backend uploads on the main thread.
//
// A texture may also be made with its pixels still to come: its size is known at once, and its
// fill puts the pixels in when they are first asked for. An atlas page read back from the raster
// cache is made so: a page nothing has drawn yet holds no memory.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class Texture {
public:
    // Puts the picture into `pixels`, width * height zeroes when called. Runs once, on the
    // thread that first asks for the pixels, and must not throw: it reports its own failures and
    // leaves what it could not make transparent.
    using Fill = std::function<void(std::vector<uint32_t>& pixels)>;

    Texture(int width, int height, std::vector<uint32_t> rgba)
        : width_(width), height_(height), pixels_(std::move(rgba)), made_(true) {}
    Texture(int width, int height, Fill fill) : width_(width), height_(height), fill_(std::move(fill)) {}
    virtual ~Texture() = default;
    // Moved only while one owner holds it (before it is shared or drawn).
    Texture(Texture&& other) noexcept
        : backendHandle(other.backendHandle),
          backendGeneration(other.backendGeneration),
          width_(other.width_),
          height_(other.height_),
          pixels_(std::move(other.pixels_)),
          fill_(std::move(other.fill_)),
          made_(other.made_.load(std::memory_order_acquire)) {}
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major, top row first; each pixel 0xAABBGGRR in memory order R, G, B, A.
    const std::vector<uint32_t>& Pixels() const {
        MakePixels();
        return pixels_;
    }
    // Only before the texture is first drawn: the backend keeps its upload, and the off-screen
    // surface draws again only where the draws (not the pixels behind them) changed.
    std::vector<uint32_t>& MutablePixels() {
        MakePixels();
        return pixels_;
    }
    // Whether the pixels are in memory (always, for a texture made with them).
    bool PixelsMade() const { return made_.load(std::memory_order_acquire); }

    // The backend's handle for the uploaded image (opaque to everyone else).
    void* backendHandle = nullptr;
    uint64_t backendGeneration = 0;

private:
    void MakePixels() const {
        if (made_.load(std::memory_order_acquire)) return;
        std::lock_guard lock(fillLock_);
        if (made_.load(std::memory_order_relaxed)) return;
        pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
        if (fill_) fill_(pixels_);
        fill_ = nullptr;  // lets go of what the fill held
        made_.store(true, std::memory_order_release);
    }

    int width_;
    int height_;
    mutable std::vector<uint32_t> pixels_;
    mutable Fill fill_;
    mutable std::mutex fillLock_;
    mutable std::atomic<bool> made_{false};
};

}  // namespace engine
