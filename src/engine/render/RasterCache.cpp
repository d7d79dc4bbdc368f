/*
 * Turns an SVG's bytes into pixels by way of a file named after a hash of them, and passes other
 * pictures straight to RasterizeImage. A request computes the key, lets KeptFile check that key's
 * file, and falls back to DrawAndKeep when there is none or it does not fit; the pixels are
 * returned as an image or put into the caller's rows. The work can also be split: FindKeptRaster
 * checks the header early, ReadKeptRasterInto reads the pixels later, and DrawKeptRasterAgain is
 * for when that read gives false. The folder setting sits behind a mutex and the draw count is
 * atomic, as both are shared between threads.
 */
#include "engine/render/RasterCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "engine/base/Hash.h"
#include "engine/base/StartupProfile.h"
#include "engine/device/AtomicFile.h"
#include "engine/render/PictureSize.h"

namespace engine {

namespace {

// Eight characters with no ending zero, so it is copied and compared by its size and not as a
// string.
constexpr char kMagic[8] = {'S', 'U', 'D', 'S', 'Y', 'R', 'C', '1'};

// The file's first bytes; the pixels follow, rows top first.
struct Header {
    char magic[8];
    uint64_t key;
    uint32_t width, height;
    float pixelsPerUnit;
    // Fills the four bytes before pixelsHash, which needs an offset of 32; without it the compiler
    // would pad there and the bytes written would not all be named.
    uint32_t reserved;
    uint64_t pixelsHash;
};
// The struct is written and read as raw bytes and the pixels start right after it, so a change of
// its size shifts every offset in files already kept.
static_assert(sizeof(Header) == 40);

std::mutex g_folderLock;
// An unset value and an empty path differ: unset means the default is still to be worked out,
// empty means the cache is off.
std::optional<std::filesystem::path> g_folder;  // unset until first asked: the default
std::atomic<uint64_t> g_svgDrawn{0};

std::filesystem::path FileFor(const std::filesystem::path& folder, uint64_t key) {
    return folder / fmt::format("{:016x}.raster", key);
}

// A kept picture's file, open, when its header is that of the key and its length that of its
// pixels; `header` is unset otherwise.
class KeptFile {
public:
    // Each early return leaves `header` unset but the object built, so the destructor still closes
    // the file.
    KeptFile(const std::filesystem::path& folder, uint64_t key) : fd_(::open(FileFor(folder, key).c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        Header h{};
        struct stat st {};
        if (::pread(fd_, &h, sizeof h, 0) != static_cast<ssize_t>(sizeof h) || ::fstat(fd_, &st) != 0) return;
        // The sides are checked before they are used for the length below or for an allocation by
        // the caller. Written as !(x > 0), the last test refuses a NaN as well as zero and
        // negatives.
        if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.width == 0 || h.height == 0 ||
            h.width > static_cast<uint32_t>(kMaxAtlasSide) || h.height > static_cast<uint32_t>(kMaxAtlasSide) ||
            !(h.pixelsPerUnit > 0))
            return;
        // Neither cut short nor longer than it says.
        if (static_cast<uint64_t>(st.st_size) != sizeof h + uint64_t{h.width} * h.height * 4) return;
        // Set last, so a header that is there has passed every check but the pixel hash, which
        // ReadRows makes.
        header = h;
    }
    ~KeptFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // The pixels into rows `stride` pixels apart, a batch of rows a call; true when they are
    // all there and hash to what the header says.
    bool ReadRows(uint32_t* rows, size_t stride) const {
        // Needs `header` to be set and `stride` to be at least its width. The hash is known only
        // at the end, so on false the rows may already hold pixels. A picture 150 rows high is
        // read in batches of 64, 64 and 22.
        constexpr size_t kBatch = 64;
        const size_t rowBytes = size_t{header->width} * 4;
        Hash64Stream hash;
        iovec parts[kBatch];
        off_t at = sizeof(Header);
        for (uint32_t y = 0; y < header->height;) {
            const uint32_t first = y;
            size_t n = 0;
            // One entry per row lets a single read scatter the tightly packed file over rows that
            // lie apart; the pixels between them in the atlas are not touched.
            for (; y < header->height && n < kBatch; ++y, ++n) parts[n] = {rows + y * stride, rowBytes};
            const auto want = static_cast<ssize_t>(n * rowBytes);
            if (::preadv(fd_, parts, static_cast<int>(n), at) != want) return false;
            at += want;
            // Row by row, leaving out the gaps of the stride, so the stream sees the same bytes in
            // the same order as the one Hash64 over the whole image in WriteCachedRaster.
            for (uint32_t r = first; r < y; ++r) hash.Add(rows + r * stride, rowBytes);
        }
        return hash.Value() == header->pixelsHash;
    }

    std::optional<Header> header;

private:
    int fd_;
};

}  // namespace

std::filesystem::path DefaultRasterCacheFolder() {
    // A relative path is passed over, as it would put the cache wherever the program was started;
    // HOME is tried next.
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
    // Returns a copy made under the lock, since another thread may set the folder right after.
    std::lock_guard lock(g_folderLock);
    if (!g_folder) g_folder = DefaultRasterCacheFolder();
    return *g_folder;
}

uint64_t RasterCacheKey(std::string_view sourceBytes, std::string_view extension, float scale) {
    Hash64Stream key;
    // The scale goes in by its bits, so 1.0f adds 0x3F800000 and the slightest change of scale
    // gives another key.
    key.AddValue(Hash64(sourceBytes)).AddValue(std::bit_cast<uint32_t>(scale));
    // The version is part of the key, so a new version misses the old files and draws afresh. The
    // line break keeps the end of the extension apart from the start of the version.
    key.Add(extension).Add("\n").Add(SUDSY_VERSION);
    return key.Value();
}

std::optional<RasterImage> ReadCachedRaster(const std::filesystem::path& folder, uint64_t key) {
    KeptFile kept(folder, key);
    if (!kept.header) return std::nullopt;
    RasterImage img;
    img.width = static_cast<int>(kept.header->width);
    img.height = static_cast<int>(kept.header->height);
    img.pixelsPerUnit = kept.header->pixelsPerUnit;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height);
    if (!kept.ReadRows(img.rgba.data(), static_cast<size_t>(img.width))) return std::nullopt;
    return img;
}

bool WriteCachedRaster(const std::filesystem::path& folder, uint64_t key, const RasterImage& image) {
    // Refuses an image whose pixel count does not match its sides: its file would fail the length
    // check on every read.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return false;
    std::error_code ec;
    // With `ec` a failure here does not throw; the result of the write below is what the caller
    // gets.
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

namespace {

// An SVG drawn by the rasteriser and kept under `key` (0: no cache).
RasterImage DrawAndKeep(const std::string& bytes, const std::string& extension, float scale, const std::string& file,
                        const std::filesystem::path& folder, uint64_t key) {
    // Drawn inside a lambda so that the profiled time ends before the write starts. If the
    // rasteriser throws, nothing is counted or written.
    RasterImage img = [&] {
        StartupProfile::Scope profiled("atlas: rasterise an SVG");
        return RasterizeImage(bytes, extension, scale, file);
    }();
    g_svgDrawn.fetch_add(1, std::memory_order_relaxed);
    // The empty folder is what skips the write; `key` itself is not tested. The write's result is
    // dropped, because the drawn picture is good either way.
    if (!folder.empty()) {
        StartupProfile::Scope profiled("atlas: write a picture to the raster cache");
        WriteCachedRaster(folder, key, img);
    }
    return img;
}

}  // namespace

RasterImage RasterizeCached(const std::string& bytes, const std::string& extension, float scale,
                            const std::string& file) {
    if (extension != ".svg") return RasterizeImage(bytes, extension, scale, file);
    const std::filesystem::path folder = RasterCacheFolder();
    uint64_t key = 0;
    if (!folder.empty()) {
        StartupProfile::Scope profiled("atlas: read a picture from the raster cache");
        key = RasterCacheKey(bytes, extension, scale);
        if (auto kept = ReadCachedRaster(folder, key)) return std::move(*kept);
    }
    return DrawAndKeep(bytes, extension, scale, file, folder, key);
}

std::optional<float> RasterizeCachedInto(const std::string& bytes, const std::string& extension, float scale,
                                         const std::string& file, int width, int height, uint32_t* rows,
                                         size_t stride) {
    const bool svg = extension == ".svg";
    const std::filesystem::path folder = svg ? RasterCacheFolder() : std::filesystem::path();
    uint64_t key = 0;
    if (!folder.empty()) {
        StartupProfile::Scope profiled("atlas: read a picture from the raster cache");
        key = RasterCacheKey(bytes, extension, scale);
        KeptFile kept(folder, key);
        // The size is compared before ReadRows, which goes by the header's size and would
        // otherwise write outside the place set aside in the atlas.
        if (kept.header && kept.header->width == static_cast<uint32_t>(width) &&
            kept.header->height == static_cast<uint32_t>(height) && kept.ReadRows(rows, stride))
            return kept.header->pixelsPerUnit;
    }
    const RasterImage img = svg ? DrawAndKeep(bytes, extension, scale, file, folder, key)
                                : RasterizeImage(bytes, extension, scale, file);
    // By now an SVG of another size has been kept all the same; only the copy into the rows is
    // refused.
    if (img.width != width || img.height != height) return std::nullopt;
    // Overwrites whatever a failed read left. With a width of 3 and a stride of 10, row 2 goes
    // from pixel 6 of the image to rows + 20.
    for (int y = 0; y < height; ++y)
        std::memcpy(rows + static_cast<size_t>(y) * stride, &img.rgba[static_cast<size_t>(y) * width],
                    static_cast<size_t>(width) * 4);
    return img.pixelsPerUnit;
}

std::optional<KeptRaster> FindKeptRaster(const std::string& bytes, const std::string& extension, float scale, int width,
                                         int height) {
    if (extension != ".svg") return std::nullopt;
    const std::filesystem::path folder = RasterCacheFolder();
    if (folder.empty()) return std::nullopt;
    StartupProfile::Scope profiled("atlas: find a picture in the raster cache");
    // The pixels are left unread, but the whole source is still hashed to get the key.
    const uint64_t key = RasterCacheKey(bytes, extension, scale);
    KeptFile kept(folder, key);
    if (!kept.header || kept.header->width != static_cast<uint32_t>(width) ||
        kept.header->height != static_cast<uint32_t>(height))
        return std::nullopt;
    return KeptRaster{folder, key, kept.header->pixelsPerUnit};
}

bool ReadKeptRasterInto(const KeptRaster& found, int width, int height, uint32_t* rows, size_t stride) {
    // Opened and checked anew, because the file may have been replaced or removed since it was
    // found.
    KeptFile kept(found.folder, found.key);
    return kept.header && kept.header->width == static_cast<uint32_t>(width) &&
           kept.header->height == static_cast<uint32_t>(height) && kept.ReadRows(rows, stride);
}

std::optional<float> DrawKeptRasterAgain(const KeptRaster& kept, const std::string& bytes, float scale,
                                         const std::string& file, int width, int height, uint32_t* rows, size_t stride) {
    // Uses the folder and key stored when the picture was found, so the bad file itself is
    // replaced even if the cache folder was changed in between.
    const RasterImage img = DrawAndKeep(bytes, ".svg", scale, file, kept.folder, kept.key);
    if (img.width != width || img.height != height) return std::nullopt;
    for (int y = 0; y < height; ++y)
        std::memcpy(rows + static_cast<size_t>(y) * stride, &img.rgba[static_cast<size_t>(y) * width],
                    static_cast<size_t>(width) * 4);
    return img.pixelsPerUnit;
}

uint64_t SvgRasterizeCount() { return g_svgDrawn.load(std::memory_order_relaxed); }

}  // namespace engine
