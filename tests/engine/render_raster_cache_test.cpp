// Rasterised art kept between runs: a kept picture is the picture drawn afresh, anything that
// changes its pixels draws it again, and a damaged or racing file is never taken for it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/render/AtlasBuilder.h"
#include "engine/render/RasterCache.h"
#include "engine/render/Texture.h"
#include "support/TempFolder.h"

namespace {

using namespace engine;

// Two sprites, so one load of the atlas rasterises two pictures; the counts of 2 in the tests
// below come from here. Bar stands at index 0, which is how the log test finds it as
// "/sprites/0/source".
const char* const kAtlas = R"({"sprites": [{"name": "Bar", "source": "bar.svg"}, {"name": "Dot", "source": "dot.svg"}]})";
// The rectangle covers 80 of the 120 columns at opacity 0.7, so the picture holds both clear and
// half-transparent pixels. The colour text is searched for by a case below and has to stay spelled
// this way.
const char* const kBar = R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="40">)"
                         R"(<rect x="0" y="0" width="80" height="40" fill="#30A0F0" opacity="0.7"/></svg>)";
const char* const kDot = R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50">)"
                         R"(<circle cx="25" cy="25" r="22" fill="#F04030"/></svg>)";

// Each test gets a folder of its own with the atlas, its two sources and an empty cache. The cache
// folder is a process-wide setting, so a test that changes it has to put it back before the next
// load that should use the cache.
class RasterCacheTest : public ::testing::Test {
public:
    void SetUp() override {
        dir_ = testsupport::ProcessTempFolder("raster_cache");
        std::filesystem::create_directories(dir_ / "art");
        Write("art/a.spriteatlas", kAtlas);
        Write("art/bar.svg", kBar);
        Write("art/dot.svg", kDot);
        SetRasterCacheFolder(Cache());
    }
    void TearDown() override {
        // The default folder goes back first, so that nothing run later in this process is pointed
        // at the folder being removed on the next line.
        SetRasterCacheFolder(DefaultRasterCacheFolder());
        std::filesystem::remove_all(dir_);
    }
    void Write(const char* name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
    // SetUp only names this folder and does not create it. The first Build that keeps a picture
    // makes it; before that, listing it with Kept would throw.
    std::filesystem::path Cache() const { return dir_ / "cache" / "sudsy" / "atlas"; }
    std::shared_ptr<SpriteAtlas> Load(float scale = 1) { return LoadSpriteAtlasFile(dir_ / "art/a.spriteatlas", scale); }
    // Every sprite's pixels, one after the other.
    static std::vector<uint32_t> PixelsOf(const SpriteAtlas& atlas) {
        std::vector<uint32_t> all;
        for (const char* name : {"Bar", "Dot"}) {
            // Pixels() is what makes a lazily loaded picture read its file, so this call, and not
            // the load, is where a damaged file comes to light.
            const auto& px = atlas.GetSprite(name)->texture->Pixels();
            all.insert(all.end(), px.begin(), px.end());
        }
        return all;
    }
    // The atlas is a temporary that lives until the end of the full expression, long enough for
    // PixelsOf to copy the pixels out. Two Builds therefore share no atlas, and the second has to
    // go to the cache.
    std::vector<uint32_t> Build(float scale = 1) { return PixelsOf(*Load(scale)); }
    // The same atlas with no cache at all.
    std::vector<uint32_t> Fresh(float scale = 1) {
        // With the cache off both pictures are drawn, which raises SvgRasterizeCount by two and
        // leaves the kept files alone. Call Fresh outside a span whose drawings are being counted.
        SetRasterCacheFolder({});
        auto pixels = Build(scale);
        SetRasterCacheFolder(Cache());
        return pixels;
    }
    // Lists whatever is in the folder, in no fixed order and without looking at the names, so a
    // leftover temporary file would be counted too.
    std::vector<std::filesystem::path> Kept() const {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(Cache())) files.push_back(e.path());
        return files;
    }
    std::filesystem::path dir_;
};

TEST_F(RasterCacheTest, AKeptPictureIsReadBackWithoutDrawingAndIsThePictureDrawnAfresh) {
    // The counter runs on for the whole process, so tests compare differences and do not expect it
    // to start at zero.
    const uint64_t before = SvgRasterizeCount();
    const auto first = Build();
    EXPECT_EQ(SvgRasterizeCount() - before, 2u);
    EXPECT_EQ(Kept().size(), 2u);
    const auto second = Build();
    EXPECT_EQ(SvgRasterizeCount() - before, 2u) << "read back, not drawn again";
    EXPECT_EQ(second, first);
    EXPECT_EQ(second, Fresh());
}

TEST_F(RasterCacheTest, WhatChangesThePixelsDrawsAgain) {
    struct Case {
        const char* what;
        // Applied after the cache has been filled with the unchanged art at scale 1; "drawn" is
        // how many pictures the next Build then has to rasterise.
        std::function<void(RasterCacheTest&)> change;
        float scale;
        uint64_t drawn;
    };
    auto damageEvery = [](RasterCacheTest& t, const std::function<void(const std::filesystem::path&)>& damage) {
        // Kept has already gathered the paths into a vector, so the damage may rewrite files
        // without disturbing a directory walk in progress.
        for (const auto& file : t.Kept()) damage(file);
    };
    const Case cases[] = {
        {"nothing", [](RasterCacheTest&) {}, 1, 0},
        {"a changed source", [](RasterCacheTest& t) {
             std::string bar = kBar;
             // One step of blue is enough to count as another source. Dot is untouched and still
             // comes from the cache, hence one drawing and not two.
             bar.replace(bar.find("#30A0F0"), 7, "#30A0F1");
             t.Write("art/bar.svg", bar);
         }, 1, 1},
        {"another scale", [](RasterCacheTest&) {}, 0.5f, 2},
        {"a file cut short", [&](RasterCacheTest& t) {
             damageEvery(t, [](const auto& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) - 7); });
         }, 1, 2},
        {"a pixel flipped", [&](RasterCacheTest& t) {
             damageEvery(t, [](const auto& f) {
                 // Opening for both reading and writing keeps the existing bytes, so one byte in
                 // the middle is overwritten and the length stays right. A check of the size alone
                 // would not notice.
                 std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                 io.seekp(static_cast<std::streamoff>(std::filesystem::file_size(f) / 2));
                 io.put('\x5A');
             });
         }, 1, 2},
        {"garbage", [&](RasterCacheTest& t) {
             // Opening an ofstream for output empties the file first, so this text is all that
             // remains in it.
             damageEvery(t, [](const auto& f) { std::ofstream(f, std::ios::binary) << "not a picture at all"; });
         }, 1, 2},
        {"an empty file", [&](RasterCacheTest& t) {
             damageEvery(t, [](const auto& f) { std::ofstream(f, std::ios::binary | std::ios::trunc); });
         }, 1, 2},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty cache and the original bar; otherwise a picture kept by
        // an earlier case could be found and the count would come out too low.
        std::filesystem::remove_all(Cache());
        Write("art/bar.svg", kBar);
        Build();
        c.change(*this);
        // Taken after the change, so the two drawings that filled the cache are left out.
        const uint64_t before = SvgRasterizeCount();
        const auto got = Build(c.scale);
        EXPECT_EQ(SvgRasterizeCount() - before, c.drawn) << c.what;
        EXPECT_EQ(got, Fresh(c.scale)) << c.what;
        // Drawn again, it is kept again: the next start reads it.
        const uint64_t again = SvgRasterizeCount();
        EXPECT_EQ(Build(c.scale), got) << c.what;
        EXPECT_EQ(SvgRasterizeCount(), again) << c.what;
    }
}

TEST_F(RasterCacheTest, AKeptPictureIsReadWhenFirstDrawnAndIsThePictureLoadedAtOnce) {
    const auto fresh = Fresh();
    const auto freshAtlas = [&] {
        // The cache is off just for this load and is back on before the lambda returns, so the
        // atlas to compare with owes nothing to a kept file.
        SetRasterCacheFolder({});
        auto a = Load();
        SetRasterCacheFolder(Cache());
        return a;
    }();
    {
        // This first load fills the cache. Its scope ends before the second load, so the pictures
        // checked below belong to an atlas that found the files already there.
        auto atlas = Load();
        for (const char* name : {"Bar", "Dot"})
            EXPECT_TRUE(atlas->GetSprite(name)->texture->PixelsMade()) << name << ": the cache was empty, drawn at load";
    }
    const uint64_t before = SvgRasterizeCount();
    auto atlas = Load();
    auto bar = atlas->GetSprite("Bar"), dot = atlas->GetSprite("Dot");
    EXPECT_FALSE(bar->texture->PixelsMade());
    EXPECT_FALSE(dot->texture->PixelsMade());
    // Its size and pixels per unit are known from the file's header alone.
    auto freshBar = freshAtlas->GetSprite("Bar");
    EXPECT_EQ(std::tie(bar->x, bar->y, bar->width, bar->height, bar->pixelsPerUnit),
              std::tie(freshBar->x, freshBar->y, freshBar->width, freshBar->height, freshBar->pixelsPerUnit));
    EXPECT_EQ(bar->texture->Width(), freshBar->texture->Width());
    EXPECT_EQ(bar->texture->Height(), freshBar->texture->Height());
    // Asking for one picture reads that one only.
    EXPECT_EQ(bar->texture->Pixels(), freshBar->texture->Pixels());
    EXPECT_TRUE(bar->texture->PixelsMade());
    EXPECT_FALSE(dot->texture->PixelsMade());
    // Gathering every pixel now makes Dot read its file as well; the count checked next covers
    // both reads.
    EXPECT_EQ(PixelsOf(*atlas), fresh);
    EXPECT_EQ(SvgRasterizeCount(), before) << "read back, not drawn";
}

TEST_F(RasterCacheTest, AKeptFileLostOrDamagedBeforeTheFirstDrawIsSaidAndDrawnAgain) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const Case cases[] = {
        {"removed", [](const auto& f) { std::filesystem::remove(f); }},
        {"cut short", [](const auto& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) - 7); }},
        {"a pixel flipped", [](const auto& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(static_cast<std::streamoff>(std::filesystem::file_size(f) / 2));
             io.put('\x5A');
         }},
        {"garbage", [](const auto& f) { std::ofstream(f, std::ios::binary) << "not a picture at all"; }},
    };
    const auto fresh = Fresh();
    Log log;
    // The log takes ownership of the sink and hands back a reference to it. The cast holds because
    // the object passed in is a CaptureSink, and the reference is good for as long as the log
    // lives.
    auto& lines = static_cast<CaptureSink&>(log.AddSink(std::make_unique<CaptureSink>()));
    Log::SetCurrent(&log);
    for (const Case& c : cases) {
        std::filesystem::remove_all(Cache());
        // This Build keeps both files, so the Load after it finds them and puts off reading the
        // pixels. The damage then falls between finding a file and reading it, the gap this test
        // is about.
        Build();
        auto atlas = Load();  // found by the headers: nothing read yet
        for (const auto& file : Kept()) c.damage(file);
        // Drops what earlier cases and the loads above have logged, so the count below belongs to
        // this case's first draw.
        lines.lines.clear();
        const uint64_t before = SvgRasterizeCount();
        EXPECT_EQ(PixelsOf(*atlas), fresh) << c.what;
        EXPECT_EQ(SvgRasterizeCount() - before, 2u) << c.what;
        int said = 0;
        bool barNamed = false;
        for (const LogLine& line : lines.lines) {
            if (line.level != LogLevel::Warning || line.text.find("was gone or damaged when first drawn; drawing it again") == std::string::npos)
                continue;
            ++said;
            // Once set it stays set, because the second warning is about Dot and does not name the
            // bar. The text must give the atlas, the place in it, the source and the kept file.
            barNamed = barNamed || (line.text.find("a.spriteatlas: /sprites/0/source 'bar.svg'") != std::string::npos &&
                                    line.text.find(".raster in ") != std::string::npos);
        }
        EXPECT_EQ(said, 2) << c.what;
        EXPECT_TRUE(barNamed) << c.what;
        EXPECT_EQ(log.ErrorCount(), 0) << c.what;
        // Drawn again, it is kept again.
        const uint64_t again = SvgRasterizeCount();
        EXPECT_EQ(Build(), fresh) << c.what;
        EXPECT_EQ(SvgRasterizeCount(), again) << c.what;
    }
    // The log is a local variable, so the current-log pointer has to be cleared before it goes out
    // of scope.
    Log::SetCurrent(nullptr);
}

TEST_F(RasterCacheTest, ProcessesStartingTogetherNeverSeeAHalfWrittenPicture) {
    // Two processes fill an empty cache at once, then keep writing the same picture while
    // reading it: every read finds the whole picture or none, and nothing half-written stays.
    std::filesystem::create_directories(Cache());
    // Drawn at scale 4 while the atlas uses scale 1, so this picture has a key of its own and adds
    // a third file beside the atlas's two.
    const RasterImage image = RasterizeImage(kBar, ".svg", 4, "bar.svg");
    const uint64_t key = RasterCacheKey(kBar, ".svg", 4);
    // Worked out before the fork, so both children inherit the same answer, and with the cache
    // off, so they still meet an empty folder.
    const auto expected = Fresh();
    // Reports by exit code because a gtest failure recorded in a child would stay in the child's
    // memory and not reach the parent.
    auto child = [&]() -> int {
        if (Build() != expected) return 3;
        for (int i = 0; i < 40; ++i) {
            if (!WriteCachedRaster(Cache(), key, image)) return 4;
            const auto read = ReadCachedRaster(Cache(), key);
            // Finding nothing is a failure as well: this process has just written the key, and the
            // other one may replace the file but must not make it vanish.
            if (!read || read->rgba != image.rgba) return 5;
        }
        return 0;
    };
    pid_t pids[2];
    for (pid_t& pid : pids) {
        pid = ::fork();
        ASSERT_GE(pid, 0);
        // _exit ends the child here, without running the parent's exit handlers or going on into
        // the remaining tests.
        if (pid == 0) ::_exit(child());
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child killed by a signal has no exit code to read, so a crash is caught here first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: a wrong atlas, 4: a write failed, 5: a read found a damaged picture";
    }
    for (const auto& file : Kept()) EXPECT_EQ(file.extension(), ".raster") << file << " left behind";
    // Bar and Dot at scale 1 and the bar at scale 4; both processes wrote the same three names.
    EXPECT_EQ(Kept().size(), 3u);
    // The children's drawings were counted in their own memory. This process now has to build the
    // atlas purely from the files they left.
    const uint64_t before = SvgRasterizeCount();
    EXPECT_EQ(Build(), expected);
    EXPECT_EQ(SvgRasterizeCount(), before);
}

}  // namespace
