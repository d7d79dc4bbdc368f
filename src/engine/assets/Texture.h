#pragma once
// An image the renderer can draw: its pixels in memory (RGBA, 8 bits a channel) and, once
// uploaded, whatever the active backend keeps for it. Made by asset decoders on a worker thread;
// the backend uploads on the main thread.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(int width, int height, std::vector<uint32_t> rgba) : width_(width), height_(height), pixels_(std::move(rgba)) {}
    virtual ~Texture() = default;
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major, top row first; each pixel 0xAABBGGRR in memory order R, G, B, A.
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    // Only before the texture is first drawn: the backend keeps its upload, and the off-screen
    // surface draws again only where the draws (not the pixels behind them) changed.
    std::vector<uint32_t>& MutablePixels() { return pixels_; }

    // The backend's handle for the uploaded image (opaque to everyone else).
    void* backendHandle = nullptr;
    uint64_t backendGeneration = 0;

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

}  // namespace engine
