#include "engine/render/AtlasBuilder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>
#include <sstream>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr int kMaxAtlasSide = 8192;

RasterImage FromSurface(SDL_Surface* s, float ppu, const std::string& file) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) throw AssetError(fmt::format("{}: cannot convert the picture: {}", file, SDL_GetError()));
    RasterImage img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.pixelsPerUnit = ppu;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.rgba[static_cast<size_t>(y) * img.width], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(img.width) * 4);
    SDL_FreeSurface(rgba);
    return img;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

RasterImage RasterizeImage(const std::string& bytes, const std::string& extension, float scale, const std::string& file) {
    if (bytes.empty()) throw AssetError(file + ": empty or missing picture");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (extension == ".png") {
        SDL_Surface* s = IMG_LoadPNG_RW(rw);
        SDL_RWclose(rw);
        if (!s) throw AssetError(fmt::format("{}: not a PNG picture: {}", file, IMG_GetError()));
        return FromSurface(s, 100, file);
    }
    // Bytes that are not SVG at all are turned away before the rasteriser sees them.
    if (!IMG_isSVG(rw)) {
        SDL_RWclose(rw);
        throw AssetError(file + ": not an SVG picture");
    }
    SDL_Surface* natural = IMG_LoadSVG_RW(rw);
    if (!natural || natural->w <= 0 || natural->h <= 0) {
        SDL_RWclose(rw);
        if (natural) SDL_FreeSurface(natural);
        throw AssetError(fmt::format("{}: not an SVG picture: {}", file, IMG_GetError()));
    }
    if (scale <= 0 || scale == 1) {
        SDL_RWclose(rw);
        return FromSurface(natural, 100, file);
    }
    const int w = std::max(1, static_cast<int>(std::lround(natural->w * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(natural->h * scale)));
    const int naturalW = natural->w;
    SDL_FreeSurface(natural);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!sized) throw AssetError(fmt::format("{}: cannot draw the SVG at {} x {}: {}", file, w, h, IMG_GetError()));
    return FromSurface(sized, 100.0f * static_cast<float>(w) / static_cast<float>(naturalW), file);
}

std::shared_ptr<SpriteAtlas> BuildAtlas(const AtlasDefinition& atlasDef, const std::filesystem::path& folder, float scale,
                                        const std::string& file) {
    std::vector<RasterImage> images;
    images.reserve(atlasDef.sprites.size());
    for (size_t i = 0; i < atlasDef.sprites.size(); ++i) {
        const auto& e = atlasDef.sprites[i];
        const auto path = folder / e.source;
        images.push_back(RasterizeImage(ReadFile(path), path.extension().string(), scale,
                                        fmt::format("{}: /sprites/{}/source '{}'", file, i, e.source)));
    }
    // Shelves, tallest first: simple, and tight enough for a few dozen sprites.
    const int pad = atlasDef.padding;
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return images[a].height > images[b].height; });
    double area = 0;
    int widest = 1;
    for (auto& img : images) {
        area += static_cast<double>(img.width + 2 * pad) * (img.height + 2 * pad);
        widest = std::max(widest, img.width + 2 * pad);
    }
    int side = 64;
    while (side < kMaxAtlasSide && (side < widest || static_cast<double>(side) * side < area * 1.15)) side *= 2;
    if (widest > side) throw AssetError(fmt::format("{}: a sprite is wider than {} pixels", file, kMaxAtlasSide));
    std::vector<std::pair<int, int>> at(images.size());
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const int w = images[i].width + 2 * pad, h = images[i].height + 2 * pad;
        if (x + w > side) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        at[i] = {x + pad, y + pad};
        x += w;
        shelf = std::max(shelf, h);
    }
    const int height = std::max(1, y + shelf);
    if (height > kMaxAtlasSide) throw AssetError(fmt::format("{}: the sprites do not fit in {} pixels", file, kMaxAtlasSide));

    std::vector<uint32_t> pixels(static_cast<size_t>(side) * height, 0);
    for (size_t i = 0; i < images.size(); ++i) {
        const auto& img = images[i];
        for (int row = 0; row < img.height; ++row)
            std::memcpy(&pixels[static_cast<size_t>(at[i].second + row) * side + at[i].first],
                        &img.rgba[static_cast<size_t>(row) * img.width], static_cast<size_t>(img.width) * 4);
    }
    auto texture = std::make_shared<Texture>(side, height, std::move(pixels));
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->SetAtlasTexture(texture);
    for (size_t i = 0; i < images.size(); ++i) {
        auto s = std::make_shared<Sprite>();
        s->name = atlasDef.sprites[i].name;
        s->texture = texture;
        s->x = static_cast<float>(at[i].first);
        s->y = static_cast<float>(at[i].second);
        s->width = static_cast<float>(images[i].width);
        s->height = static_cast<float>(images[i].height);
        s->pivot = atlasDef.sprites[i].pivot;
        s->pixelsPerUnit = images[i].pixelsPerUnit;
        atlas->AddSprite(std::move(s));
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> LoadSpriteAtlasFile(const std::filesystem::path& file, float scale) {
    const std::string text = ReadFile(file);
    if (text.empty()) throw AssetError(file.string() + ": missing or empty atlas");
    auto atlas = BuildAtlas(ParseAtlasDefinition(text, file.string()), file.parent_path(), scale, file.string());
    atlas->SetIdentity(file.stem().string(), file.string());
    return atlas;
}

}  // namespace engine
