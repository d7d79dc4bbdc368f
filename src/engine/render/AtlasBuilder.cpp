#include "engine/render/AtlasBuilder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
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

struct Size {
    int width = 0, height = 0;
};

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

// A picture kept in the raster cache: only its file's header is read at load, and its pixels
// when it is first drawn (or asked for), so art the first screen does not show takes no memory
// until a later screen does. A file gone or damaged by then is drawn again from the source
// bytes kept here.
struct DeferredPicture {
    std::string bytes, place;
    KeptRaster kept;
    int width = 0, height = 0, pad = 0;
    float scale = 1;
};

void FillDeferredPicture(const DeferredPicture& p, std::vector<uint32_t>& pixels) {
    StartupProfile::Scope profiled("atlas: read a picture from the raster cache when first drawn");
    const size_t stride = static_cast<size_t>(p.width + 2 * p.pad);
    uint32_t* at = &pixels[static_cast<size_t>(p.pad) * stride + static_cast<size_t>(p.pad)];
    if (ReadKeptRasterInto(p.kept, p.width, p.height, at, stride)) return;
    LogWarning(fmt::format("{}: its picture in the raster cache ({:016x}.raster in {}) was gone or damaged when first "
                           "drawn; drawing it again",
                           p.place, p.kept.key, p.kept.folder.string()));
    std::optional<float> drawn;
    try {
        drawn = DrawKeptRasterAgain(p.kept, p.bytes, p.scale, p.place, p.width, p.height, at, stride);
    } catch (const std::exception& e) {
        LogError(e.what());
    }
    if (drawn) return;
    LogError(fmt::format("{}: could not be drawn again at {} x {}; left transparent", p.place, p.width, p.height));
    std::fill(pixels.begin(), pixels.end(), 0u);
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
    // Every picture's size is read first, so an atlas too big to hold is refused before any
    // picture is decoded.
    const size_t count = atlasDef.sprites.size();
    std::vector<std::string> bytes(count), places(count), extensions(count);
    std::vector<Size> sizes(count);
    int64_t area = 0;
    for (size_t i = 0; i < count; ++i) {
        StartupProfile::Scope profiled("atlas: read and measure a source picture");
        const auto& e = atlasDef.sprites[i];
        const auto path = folder / e.source;
        extensions[i] = path.extension().string();
        places[i] = fmt::format("{}: /sprites/{}/source '{}'", file, i, e.source);
        bytes[i] = ReadPicture(path, places[i]);
        const PictureSize size = MeasurePicture(bytes[i], extensions[i], scale, places[i]);
        sizes[i] = {size.width, size.height};
        if (std::max(size.width, size.height) + 2 * atlasDef.padding > kMaxAtlasSide)
            throw AssetError(fmt::format("{}: with its padding the picture is bigger than {} pixels a side", places[i],
                                         kMaxAtlasSide));
        area += int64_t{size.width + 2 * atlasDef.padding} * (size.height + 2 * atlasDef.padding);
    }
    if (area > int64_t{kMaxAtlasSide} * kMaxAtlasSide)
        throw AssetError(fmt::format("{}: the sprites need more pixels than a {} x {} atlas holds", file, kMaxAtlasSide,
                                     kMaxAtlasSide));
    const int pad = atlasDef.padding;

    // Each picture is a texture of its own, with `pad` transparent pixels around it, so what
    // is read about its edges is what a shared texture's padding gave, and a picture not drawn
    // yet holds nothing. A kept picture is only looked up; the others are drawn (or decoded)
    // now, straight into their texture.
    std::vector<std::shared_ptr<Texture>> textures(count);
    std::vector<float> pixelsPerUnit(count, 100);
    Run(forEach, count, [&](size_t i) {
        const int w = sizes[i].width, h = sizes[i].height;
        if (std::optional<KeptRaster> kept = FindKeptRaster(bytes[i], extensions[i], scale, w, h)) {
            pixelsPerUnit[i] = kept->pixelsPerUnit;
            auto picture = std::make_shared<DeferredPicture>(
                DeferredPicture{std::move(bytes[i]), places[i], std::move(*kept), w, h, pad, scale});
            textures[i] = std::make_shared<Texture>(
                w + 2 * pad, h + 2 * pad, [picture](std::vector<uint32_t>& pixels) { FillDeferredPicture(*picture, pixels); });
            return;
        }
        const size_t stride = static_cast<size_t>(w + 2 * pad);
        std::vector<uint32_t> pixels(stride * static_cast<size_t>(h + 2 * pad), 0);
        if (const std::optional<float> ppu = RasterizeCachedInto(bytes[i], extensions[i], scale, places[i], w, h,
                                                                 &pixels[static_cast<size_t>(pad) * stride + pad], stride)) {
            pixelsPerUnit[i] = *ppu;
            textures[i] = std::make_shared<Texture>(w + 2 * pad, h + 2 * pad, std::move(pixels));
            return;
        }
        // It came out at another size than its file declares: taken at the size drawn.
        const RasterImage img = RasterizeCached(bytes[i], extensions[i], scale, places[i]);
        sizes[i] = {img.width, img.height};
        pixelsPerUnit[i] = img.pixelsPerUnit;
        const size_t drawnStride = static_cast<size_t>(img.width + 2 * pad);
        pixels.assign(drawnStride * static_cast<size_t>(img.height + 2 * pad), 0);
        for (int row = 0; row < img.height; ++row)
            std::memcpy(&pixels[static_cast<size_t>(pad + row) * drawnStride + pad], &img.rgba[static_cast<size_t>(row) * img.width],
                        static_cast<size_t>(img.width) * 4);
        textures[i] = std::make_shared<Texture>(img.width + 2 * pad, img.height + 2 * pad, std::move(pixels));
    });

    auto atlas = std::make_shared<SpriteAtlas>();
    for (size_t i = 0; i < count; ++i) {
        auto s = std::make_shared<Sprite>();
        s->name = atlasDef.sprites[i].name;
        s->texture = std::move(textures[i]);
        s->x = static_cast<float>(pad);
        s->y = static_cast<float>(pad);
        s->width = static_cast<float>(sizes[i].width);
        s->height = static_cast<float>(sizes[i].height);
        s->pivot = atlasDef.sprites[i].pivot;
        s->pixelsPerUnit = pixelsPerUnit[i];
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
