#include "engine/render/RasterCache.h"

#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "engine/base/Hash.h"
#include "engine/device/AtomicFile.h"
#include "engine/render/PictureSize.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'S', 'U', 'D', 'S', 'Y', 'R', 'C', '1'};

// The file's first bytes; the pixels follow, rows top first.
struct Header {
    char magic[8];
    uint64_t key;
    uint32_t width, height;
    float pixelsPerUnit;
    uint32_t reserved;
    uint64_t pixelsHash;
};
static_assert(sizeof(Header) == 40);

std::mutex g_folderLock;
std::optional<std::filesystem::path> g_folder;  // unset until first asked: the default
std::atomic<uint64_t> g_svgDrawn{0};

std::filesystem::path FileFor(const std::filesystem::path& folder, uint64_t key) {
    return folder / fmt::format("{:016x}.raster", key);
}

}  // namespace

std::filesystem::path DefaultRasterCacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "sudsy" / "atlas";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "sudsy" / "atlas";
    return {};
}

void SetRasterCacheFolder(std::filesystem::path folder) {
    std::lock_guard lock(g_folderLock);
    g_folder = std::move(folder);
}

std::filesystem::path RasterCacheFolder() {
    std::lock_guard lock(g_folderLock);
    if (!g_folder) g_folder = DefaultRasterCacheFolder();
    return *g_folder;
}

uint64_t RasterCacheKey(std::string_view sourceBytes, std::string_view extension, float scale) {
    Hash64Stream key;
    key.AddValue(Hash64(sourceBytes)).AddValue(std::bit_cast<uint32_t>(scale));
    key.Add(extension).Add("\n").Add(SUDSY_VERSION);
    return key.Value();
}

std::optional<RasterImage> ReadCachedRaster(const std::filesystem::path& folder, uint64_t key) {
    std::ifstream in(FileFor(folder, key), std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.width == 0 || h.height == 0 ||
        h.width > static_cast<uint32_t>(kMaxAtlasSide) || h.height > static_cast<uint32_t>(kMaxAtlasSide) ||
        !(h.pixelsPerUnit > 0))
        return std::nullopt;
    RasterImage img;
    img.width = static_cast<int>(h.width);
    img.height = static_cast<int>(h.height);
    img.pixelsPerUnit = h.pixelsPerUnit;
    img.rgba.resize(static_cast<size_t>(h.width) * h.height);
    const auto bytes = static_cast<std::streamsize>(img.rgba.size() * 4);
    if (!in.read(reinterpret_cast<char*>(img.rgba.data()), bytes)) return std::nullopt;
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;  // longer than it says
    if (Hash64(std::span<const uint32_t>(img.rgba)) != h.pixelsHash) return std::nullopt;
    return img;
}

bool WriteCachedRaster(const std::filesystem::path& folder, uint64_t key, const RasterImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.width = static_cast<uint32_t>(image.width);
    h.height = static_cast<uint32_t>(image.height);
    h.pixelsPerUnit = image.pixelsPerUnit;
    h.pixelsHash = Hash64(std::span<const uint32_t>(image.rgba));
    std::string bytes(sizeof h + image.rgba.size() * 4, '\0');
    std::memcpy(bytes.data(), &h, sizeof h);
    std::memcpy(bytes.data() + sizeof h, image.rgba.data(), image.rgba.size() * 4);
    // A temporary name of this process and thread: writers starting together never share one.
    const std::string suffix =
        fmt::format(".{}-{}.part", ::getpid(), std::hash<std::thread::id>()(std::this_thread::get_id()));
    return WriteFileAtomically(FileFor(folder, key), bytes, suffix).Ok();
}

RasterImage RasterizeCached(const std::string& bytes, const std::string& extension, float scale,
                            const std::string& file) {
    if (extension != ".svg") return RasterizeImage(bytes, extension, scale, file);
    const std::filesystem::path folder = RasterCacheFolder();
    const uint64_t key = folder.empty() ? 0 : RasterCacheKey(bytes, extension, scale);
    if (!folder.empty())
        if (auto kept = ReadCachedRaster(folder, key)) return std::move(*kept);
    RasterImage img = RasterizeImage(bytes, extension, scale, file);
    g_svgDrawn.fetch_add(1, std::memory_order_relaxed);
    if (!folder.empty()) WriteCachedRaster(folder, key, img);
    return img;
}

uint64_t SvgRasterizeCount() { return g_svgDrawn.load(std::memory_order_relaxed); }

}  // namespace engine
