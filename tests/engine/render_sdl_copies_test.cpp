// On a surface our own drawing writes, SDL holds no second copy of a whole texture: draws read
// the texture's own pixels, and a draw only SDL draws (mirrored, smoothly stretched) gets a copy
// of just its rectangle, drawing exactly what SDL draws from the whole texture, let go again
// once no draw has used it for a while; rectangles that keep changing share one whole copy.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

constexpr int kSize = 64;           // the surface
constexpr int kTextureSize = 256;   // the atlas
const Color kBackground{0.1f, 0.2f, 0.3f, 1};

// Colours and alpha that change from texel to texel, so a texel read from beside the source
// rectangle, or blended twice, shows.
std::shared_ptr<Texture> Atlas() {
    std::vector<uint32_t> px(static_cast<size_t>(kTextureSize) * kTextureSize);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            // Neighbouring texels differ strongly: texel (1, 0) has red 37, green 1, blue 11 and,
            // as 1 is not a multiple of 3, alpha 29, which packs to 0x1D0B0125. One texel in three
            // is opaque.
            const uint32_t r = (x * 37 + y * 5) & 0xFF, g = (y * 53 + x) & 0xFF, b = (x * y * 7 + 11) & 0xFF;
            const uint32_t a = (x + y) % 3 == 0 ? 0xFF : ((x * 29 + y * 17) & 0xFF);
            px[static_cast<size_t>(y) * kTextureSize + x] = (a << 24) | (b << 16) | (g << 8) | r;
        }
    return std::make_shared<Texture>(kTextureSize, kTextureSize, std::move(px));
}

// Corners of the source's top-left, top-right, bottom-right, bottom-left on the screen.
struct Quad {
    // The corner order says how the picture is turned: the source's top-left goes to c[0],
    // wherever on the screen that is.
    Vec2 c[4];
};

Quad Upright(float x0, float y0, float x1, float y1) { return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}; }
// Left and right are exchanged: MirroredAcross(30, 4, 46, 12) puts the source's top-left at (46,
// 4) and its top-right at (30, 4), over the same pixels as the upright quad.
Quad MirroredAcross(float x0, float y0, float x1, float y1) { return {{{x1, y0}, {x0, y0}, {x0, y1}, {x1, y1}}}; }
Quad UpsideDown(float x0, float y0, float x1, float y1) { return {{{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}}; }
Quad HalfTurned(float x0, float y0, float x1, float y1) { return {{{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}}}; }

// Sets SDL's scale quality for one scope and restores it afterwards. SDL reads this hint when a
// texture is created, so the guard has to be in place before the device makes its copies.
class ScaleQuality {
public:
    explicit ScaleQuality(const char* value) {
        // The text is copied because the pointer belongs to SDL and may be freed when the hint is
        // set on the next line.
        if (const char* was = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY)) was_ = was;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, value);
    }
    // Null is passed when the hint had no value before, which is a different state from an empty
    // text.
    ~ScaleQuality() { SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, was_ ? was_->c_str() : nullptr); }

private:
    std::optional<std::string> was_;
};

// One whole frame from clear to finish. The idle counts below are counted in these frames, so even
// a frame that skips the mirrored draw moves them on.
void Frame(RenderDevice& device, const std::shared_ptr<Texture>& atlas, const std::vector<std::pair<PixelRect, Quad>>& draws,
           Color tint = Color::White()) {
    device.Clear(kBackground);
    for (const auto& [src, quad] : draws) device.DrawQuad(atlas, src, quad.c, tint);
    device.Finish();
}

TEST(SdlCopies, OnlyTheRectanglesSdlDrawsAreCopiedAndOnlyWhileDrawn) {
    auto device = RenderDevice::CreateOffscreen(kSize, kSize);
    ASSERT_TRUE(device->IsValid());
    device->SetIncremental(false);  // every draw issued every frame
    const auto atlas = Atlas();
    const std::vector<std::pair<PixelRect, Quad>> plain = {
        {{0, 0, 20, 20}, Upright(0, 0, 20, 20)},       // blended as it is
        {{30, 30, 10, 10}, Upright(40, 40, 50, 50)},
        {{100, 100, 16, 16}, Upright(20, 40, 36, 56)},
    };
    Frame(*device, atlas, plain);
    EXPECT_EQ(device->SdlTextureBytes(), 0u) << "copies our drawing takes leave SDL without a copy";
    Frame(*device, atlas, plain, Color{1, 0.5f, 0.5f, 1});
    EXPECT_EQ(device->SdlTextureBytes(), 0u) << "tinted copies too";

    auto mirrored = plain;
    // Source and target are both 16 x 8, so the mirroring is the one thing that sends this draw to
    // SDL.
    mirrored.push_back({{10, 20, 16, 8}, MirroredAcross(30, 4, 46, 12)});
    Frame(*device, atlas, mirrored);
    EXPECT_EQ(device->SdlTextureBytes(), 16u * 8u * 4u) << "a mirrored copy: SDL holds its rectangle, not the atlas";
    // If a copy were made per frame and not reused, ten more frames would show here as more bytes.
    for (int f = 0; f < 10; ++f) Frame(*device, atlas, mirrored);
    EXPECT_EQ(device->SdlTextureBytes(), 16u * 8u * 4u) << "made once, kept while drawn";

    // Unused for a while, it goes.
    for (int f = 0; f < RenderDevice::kIdleRegionFrames; ++f) Frame(*device, atlas, plain);
    EXPECT_EQ(device->SdlTextureBytes(), 16u * 8u * 4u) << "kept over a short pause";
    for (int f = 0; f < 2; ++f) Frame(*device, atlas, plain);
    EXPECT_EQ(device->SdlTextureBytes(), 0u);
    Frame(*device, atlas, mirrored);
    EXPECT_EQ(device->SdlTextureBytes(), 16u * 8u * 4u) << "made again when drawn again";

    // A rectangle that moves every frame (a scrolled picture): once its copies would pass half
    // the texture, one copy of the whole texture serves them all.
    const size_t whole = size_t{kTextureSize} * kTextureSize * 4;
    // Each frame's rectangle starts one texel further right and needs 100 x 100 x 4 = 40000 bytes.
    // Three such copies make 120000, still under half the texture; a fourth would make 160000. The
    // last one ends at column 139, inside the atlas.
    for (int f = 0; f < 40; ++f) Frame(*device, atlas, {{{float(f), 0, 100, 100}, MirroredAcross(0, 0, 50, 50)}});
    EXPECT_EQ(device->SdlTextureBytes(), whole);
    for (int f = 0; f < 150; ++f) Frame(*device, atlas, plain);
    EXPECT_EQ(device->SdlTextureBytes(), 0u) << "the whole copy goes too once unused";
}

// What SDL's software renderer draws from the whole texture, the way the device issues a copy.
std::vector<uint32_t> DrawnBySdlFromTheWholeTexture(const Texture& atlas, const SDL_Rect& src, const SDL_FRect& dst,
                                                    SDL_RendererFlip flip, SDL_Color tint, const SDL_Rect* clip,
                                                    SDL_ScaleMode mode) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::vector<uint32_t> argb(atlas.Pixels().size());
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t p = atlas.Pixels()[i];
        // Swaps red and blue and leaves alpha and green in place: 0x1D0B0125 becomes 0x1D25010B.
        argb[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
    SDL_Texture* whole = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTextureSize, kTextureSize);
    SDL_UpdateTexture(whole, nullptr, argb.data(), kTextureSize * 4);
    // Scale mode, blend mode and modulation are kept per texture, so they have to be set on this
    // one before the copy is issued.
    SDL_SetTextureScaleMode(whole, mode);
    SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(whole, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(whole, tint.a);
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128, 0.25 gives 64 and 0.75 gives 191.
    // The test turns its tint into bytes the same way, so that no difference comes from rounding.
    const auto channel = [](float v) { return static_cast<Uint8>(std::lround(v * 255.0f)); };
    SDL_SetRenderDrawColor(renderer, channel(kBackground.r), channel(kBackground.g), channel(kBackground.b), 255);
    SDL_RenderClear(renderer);
    SDL_RenderSetClipRect(renderer, clip);
    SDL_RenderCopyExF(renderer, whole, &src, &dst, 0, nullptr, flip);
    SDL_RenderSetClipRect(renderer, nullptr);
    std::vector<uint32_t> rgba(static_cast<size_t>(kSize) * kSize);
    // Reading back also carries out the queued commands. RGBA32 means bytes in the order R, G, B,
    // A, the layout the device's ReadScreen result is compared in.
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), kSize * 4);
    // Texture, then renderer, then surface: the renderer draws into the surface, which therefore
    // has to outlive it.
    SDL_DestroyTexture(whole);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return rgba;
}

TEST(SdlCopies, ACopyOfTheRectangleDrawsWhatTheWholeTextureDraws) {
    struct Case {
        const char* what;
        const char* quality;
        SDL_Rect src;
        // The quad and dst with flip describe one placement twice, for the device and for SDL.
        // "mirrored" spans 5 to 25 and 6 to 18, so dst is {5, 6, 20, 12}. Change one and the other
        // has to follow.
        Quad quad;
        SDL_FRect dst;
        SDL_RendererFlip flip;
        Color tint;
        std::optional<SDL_Rect> clip;
    };
    const Color white = Color::White();
    const Color tint{1, 0.5f, 0.25f, 0.75f};
    const Case cases[] = {
        {"mirrored", "1", {40, 50, 20, 12}, MirroredAcross(5, 6, 25, 18), {5, 6, 20, 12}, SDL_FLIP_HORIZONTAL, white, {}},
        {"upside down, tinted", "1", {7, 9, 13, 17}, UpsideDown(30, 20, 43, 37), {30, 20, 13, 17}, SDL_FLIP_VERTICAL, tint, {}},
        {"half turned", "1", {150, 160, 9, 21}, HalfTurned(40, 30, 49, 51), {40, 30, 9, 21},
         static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL), white, {}},
        {"mirrored and stretched", "1", {90, 3, 11, 9}, MirroredAcross(2, 30, 35, 57), {2, 30, 33, 27}, SDL_FLIP_HORIZONTAL, white, {}},
        {"smoothly stretched", "1", {61, 77, 10, 14}, Upright(3, 3, 40, 51), {3, 3, 37, 48}, SDL_FLIP_NONE, white, {}},
        {"smoothly shrunk, tinted", "1", {120, 30, 50, 44}, Upright(10, 12, 31, 30), {10, 12, 21, 18}, SDL_FLIP_NONE, tint, {}},
        {"smoothly stretched across the edge", "1", {33, 140, 12, 10}, Upright(-9, 40, 30, 75), {-9, 40, 39, 35}, SDL_FLIP_NONE, white, {}},
        {"smoothly stretched, clipped", "1", {61, 77, 10, 14}, Upright(3, 3, 40, 51), {3, 3, 37, 48}, SDL_FLIP_NONE, white,
         SDL_Rect{11, 9, 17, 30}},
        {"stretched nearest, mirrored", "0", {200, 201, 9, 7}, MirroredAcross(4, 4, 31, 25), {4, 4, 27, 21}, SDL_FLIP_HORIZONTAL, tint, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the device, so the hint still holds while the device creates textures
        // and is restored after the device is gone.
        const ScaleQuality quality(c.quality);
        auto device = RenderDevice::CreateOffscreen(kSize, kSize);
        device->SetPreparedBudget(0);  // every stretched or tinted draw is SDL's, from its copy
        const auto atlas = Atlas();
        device->Clear(kBackground);
        if (c.clip) device->SetClip(PixelRect{float(c.clip->x), float(c.clip->y), float(c.clip->w), float(c.clip->h)});
        device->DrawQuad(atlas, {float(c.src.x), float(c.src.y), float(c.src.w), float(c.src.h)}, c.quad.c, c.tint);
        int w = 0, h = 0;
        std::vector<uint32_t> drawn;
        ASSERT_TRUE(device->ReadScreen(w, h, drawn));
        ASSERT_EQ(w, kSize);
        const auto channel = [](float v) { return static_cast<Uint8>(std::lround(v * 255.0f)); };
        const SDL_Color sdlTint{channel(c.tint.r), channel(c.tint.g), channel(c.tint.b), channel(c.tint.a)};
        // The pointer leads into the case's own optional, which outlives the call; null means no
        // clipping. The scale mode is given outright here, while the device gets it through the
        // hint.
        const auto expected = DrawnBySdlFromTheWholeTexture(*atlas, c.src, c.dst, c.flip, sdlTint, c.clip ? &*c.clip : nullptr,
                                                            std::string(c.quality) == "1" ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        int differing = 0;
        for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != expected[i];
        EXPECT_EQ(differing, 0) << "pixels unlike SDL's from the whole texture";
        // An upper bound, because a draw may need less than its whole source. For "mirrored" it is
        // 20 x 12 x 4 = 960 bytes against 262144 for the atlas.
        EXPECT_LE(device->SdlTextureBytes(), static_cast<size_t>(c.src.w) * c.src.h * 4) << "no copy of the atlas";
    }
}

}  // namespace
