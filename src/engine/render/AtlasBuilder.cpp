#include "engine/render/AtlasBuilder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/base/StartupProfile.h"
#include "engine/render/PictureSize.h"
#include "engine/render/RasterCache.h"
#include "engine/render/SvgStops.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

RasterImage FromSurface(SDL_Surface* s, float ppu, const std::string& file) {
    // The SVG rasteriser already gives RGBA: copied once, not converted into a third copy.
    SDL_Surface* rgba = s;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) throw AssetError(fmt::format("{}: cannot convert the picture: {}", file, SDL_GetError()));
    }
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

// Sprites placed on shelves no wider than `limit`, in `order`; the size they take.
struct Shelves {
    int width = 0, height = 0;
    std::vector<std::pair<int, int>> at;  // each sprite's top-left corner, by sprite index
};
constexpr int kWidthStep = 16;
constexpr int kCommonSide = 4096;  // the largest texture side that even small GPUs take

struct Size {
    int width = 0, height = 0;
};

Shelves PackShelves(const std::vector<Size>& images, const std::vector<size_t>& order, int pad, int limit) {
    // Tallest first; each sprite goes on the first shelf with room left (no taller than it,
    // since they come tallest first), or starts a new one.
    struct Shelf {
        int y, height, used;
    };
    std::vector<Shelf> shelves;
    Shelves s;
    s.at.resize(images.size());
    for (size_t i : order) {
        const int w = images[i].width + 2 * pad, h = images[i].height + 2 * pad;
        Shelf* on = nullptr;
        for (Shelf& shelf : shelves)
            if (shelf.used + w <= limit) {
                on = &shelf;
                break;
            }
        if (!on) {
            shelves.push_back({s.height, h, 0});
            s.height += h;
            on = &shelves.back();
        }
        s.at[i] = {on->used + pad, on->y + pad};
        on->used += w;
        s.width = std::max(s.width, on->used);
    }
    return s;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The bytes of a sprite's picture. Only a regular file is opened (a FIFO or device would hold
// an asset worker for ever), and none past 64 MiB, more than any sprite needs.
constexpr uintmax_t kMaxPictureBytes = 64u << 20;
std::string ReadPicture(const std::filesystem::path& path, const std::string& place) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return {};  // refused as missing when measured
    if (!std::filesystem::is_regular_file(status)) throw AssetError(place + ": not a regular file");
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxPictureBytes)
        throw AssetError(fmt::format("{}: {} bytes, more than the {} a picture may have", place, size, kMaxPictureBytes));
    return ReadFile(path);
}

}  // namespace

RasterImage RasterizeImage(const std::string& bytes, const std::string& extension, float scale, const std::string& file) {
    // The size is known, and refused when too big, before the decoder allocates anything.
    const PictureSize size = MeasurePicture(bytes, extension, scale, file);
    if (extension == ".png") {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* s = IMG_LoadPNG_RW(rw);
        SDL_RWclose(rw);
        if (!s) throw AssetError(fmt::format("{}: not a PNG picture: {}", file, IMG_GetError()));
        return FromSurface(s, size.pixelsPerUnit, file);
    }
    // Always drawn at the measured size: the rasteriser fits the picture inside it, whatever
    // size it would have made of the file by itself.
    const std::string guarded = WithEveryGradientStopTwice(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(guarded.data(), static_cast<int>(guarded.size()));
    SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, size.width, size.height);
    SDL_RWclose(rw);
    if (!sized || sized->w <= 0 || sized->h <= 0) {
        if (sized) SDL_FreeSurface(sized);
        throw AssetError(fmt::format("{}: cannot draw the SVG at {} x {}: {}", file, size.width, size.height, IMG_GetError()));
    }
    return FromSurface(sized, size.pixelsPerUnit, file);
}

namespace {

// Shelves, tallest first, tried at every width from the widest sprite up: the texture is as
// small as shelves allow (memory is what a big atlas costs), and squarer on a tie.
Shelves PackBest(const std::vector<Size>& sizes, int pad, const std::string& file) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].height > sizes[b].height; });
    int widest = 1, total = 0;
    for (const Size& size : sizes) {
        widest = std::max(widest, size.width + 2 * pad);
        total += size.width + 2 * pad;
    }
    if (widest > kMaxAtlasSide) throw AssetError(fmt::format("{}: a sprite is wider than {} pixels", file, kMaxAtlasSide));
    Shelves best;
    bool found = false;
    const int last = std::min(std::max(total, widest), kMaxAtlasSide);
    for (int limit = widest;; limit = std::min(limit + kWidthStep, last)) {
        Shelves tried = PackShelves(sizes, order, pad, limit);
        const int64_t area = int64_t{tried.width} * tried.height, bestArea = int64_t{best.width} * best.height;
        const bool squarer = std::max(tried.width, tried.height) < std::max(best.width, best.height);
        // Within the size every GPU takes first; past it only when nothing fits inside.
        const bool fits = std::max(tried.width, tried.height) <= kCommonSide;
        const bool bestFits = std::max(best.width, best.height) <= kCommonSide;
        const bool better = fits != bestFits ? fits : area < bestArea || (area == bestArea && squarer);
        if (tried.height <= kMaxAtlasSide && (!found || better)) {
            best = std::move(tried);
            found = true;
        }
        if (limit >= last) break;
    }
    if (!found) throw AssetError(fmt::format("{}: the sprites do not fit in {} pixels", file, kMaxAtlasSide));
    best.width = std::max(1, best.width);
    best.height = std::max(1, best.height);
    return best;
}

std::shared_ptr<SpriteAtlas> MakeAtlas(const AtlasDefinition& atlasDef, const Shelves& packed, std::vector<uint32_t> pixels,
                                       const std::vector<Size>& sizes, const std::vector<float>& pixelsPerUnit) {
    auto texture = std::make_shared<Texture>(packed.width, packed.height, std::move(pixels));
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->SetAtlasTexture(texture);
    for (size_t i = 0; i < sizes.size(); ++i) {
        auto s = std::make_shared<Sprite>();
        s->name = atlasDef.sprites[i].name;
        s->texture = texture;
        s->x = static_cast<float>(packed.at[i].first);
        s->y = static_cast<float>(packed.at[i].second);
        s->width = static_cast<float>(sizes[i].width);
        s->height = static_cast<float>(sizes[i].height);
        s->pivot = atlasDef.sprites[i].pivot;
        s->pixelsPerUnit = pixelsPerUnit[i];
        atlas->AddSprite(std::move(s));
    }
    return atlas;
}

void Run(const ParallelFor& forEach, size_t count, const std::function<void(size_t)>& item) {
    if (forEach)
        forEach(count, item);
    else
        for (size_t i = 0; i < count; ++i) item(i);
}

}  // namespace

std::shared_ptr<SpriteAtlas> BuildAtlas(const AtlasDefinition& atlasDef, const std::filesystem::path& folder, float scale,
                                        const std::string& file, const ParallelFor& forEach) {
    // Every picture's size is read first, so an atlas that cannot fit is refused before any
    // picture is decoded.
    const size_t count = atlasDef.sprites.size();
    std::vector<std::string> bytes(count), places(count), extensions(count);
    std::vector<Size> measured(count);
    int64_t area = 0;
    for (size_t i = 0; i < count; ++i) {
        StartupProfile::Scope profiled("atlas: read and measure a source picture");
        const auto& e = atlasDef.sprites[i];
        const auto path = folder / e.source;
        extensions[i] = path.extension().string();
        places[i] = fmt::format("{}: /sprites/{}/source '{}'", file, i, e.source);
        bytes[i] = ReadPicture(path, places[i]);
        const PictureSize size = MeasurePicture(bytes[i], extensions[i], scale, places[i]);
        measured[i] = {size.width, size.height};
        area += int64_t{size.width + 2 * atlasDef.padding} * (size.height + 2 * atlasDef.padding);
    }
    if (area > int64_t{kMaxAtlasSide} * kMaxAtlasSide)
        throw AssetError(fmt::format("{}: the sprites need more pixels than a {} x {} atlas holds", file, kMaxAtlasSide,
                                     kMaxAtlasSide));
    const int pad = atlasDef.padding;
    std::vector<float> pixelsPerUnit(count, 100);

    // Packed by the measured sizes, and each picture drawn (or read back) straight into its
    // place: no second copy of the art is held while the texture fills.
    {
        const Shelves packed = [&] {
            StartupProfile::Scope profiled("atlas: pack the pictures into one texture");
            return PackBest(measured, pad, file);
        }();
        std::vector<uint32_t> pixels(static_cast<size_t>(packed.width) * packed.height, 0);
        std::atomic<bool> misfit{false};
        Run(forEach, count, [&](size_t i) {
            if (misfit.load(std::memory_order_relaxed)) return;
            uint32_t* at = &pixels[static_cast<size_t>(packed.at[i].second) * packed.width + packed.at[i].first];
            const std::optional<float> ppu = RasterizeCachedInto(bytes[i], extensions[i], scale, places[i], measured[i].width,
                                                                 measured[i].height, at, static_cast<size_t>(packed.width));
            if (ppu) pixelsPerUnit[i] = *ppu;
            else misfit.store(true, std::memory_order_relaxed);
        });
        if (!misfit) return MakeAtlas(atlasDef, packed, std::move(pixels), measured, pixelsPerUnit);
    }

    // A picture came out at another size than its file declares: packed by the sizes drawn.
    std::vector<RasterImage> images(count);
    Run(forEach, count, [&](size_t i) { images[i] = RasterizeCached(bytes[i], extensions[i], scale, places[i]); });
    std::vector<Size> drawn(count);
    for (size_t i = 0; i < count; ++i) {
        drawn[i] = {images[i].width, images[i].height};
        pixelsPerUnit[i] = images[i].pixelsPerUnit;
    }
    const Shelves packed = PackBest(drawn, pad, file);
    // Each picture is let go once it is in the texture, so the two are not held whole together.
    std::vector<uint32_t> pixels(static_cast<size_t>(packed.width) * packed.height, 0);
    for (size_t i = 0; i < count; ++i) {
        auto& img = images[i];
        for (int row = 0; row < img.height; ++row)
            std::memcpy(&pixels[static_cast<size_t>(packed.at[i].second + row) * packed.width + packed.at[i].first],
                        &img.rgba[static_cast<size_t>(row) * img.width], static_cast<size_t>(img.width) * 4);
        std::vector<uint32_t>().swap(img.rgba);
    }
    return MakeAtlas(atlasDef, packed, std::move(pixels), drawn, pixelsPerUnit);
}

std::shared_ptr<SpriteAtlas> LoadSpriteAtlasFile(const std::filesystem::path& file, float scale) {
    const std::string text = ReadFile(file);
    if (text.empty()) throw AssetError(file.string() + ": missing or empty atlas");
    auto atlas = BuildAtlas(ParseAtlasDefinition(text, file.string()), file.parent_path(), scale, file.string());
    atlas->SetIdentity(file.stem().string(), file.string());
    return atlas;
}

}  // namespace engine
