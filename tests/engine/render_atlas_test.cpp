// Sprite atlases: the file format's checks, SVG drawn at the display's scale, each picture framed
// by its padding.
#include "support/TempFolder.h"
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <tuple>

#include "engine/assets/AssetStore.h"
#include "engine/render/AtlasBuilder.h"
#include "engine/render/SvgStops.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

// Follows an atlas from its JSON text to finished pixels: the definition is parsed into a list of
// sprites, then their sources are read from a folder, rasterised at a scale and placed in textures
// with padding around them. Failures arrive as AssetError, with a text that names the atlas file
// and the place inside it, and the tests compare that text. The fixture writes small pictures of
// known colours into a temporary folder, so sizes and single pixels can be foretold. Where a
// refusal has to come before any drawing, the peak memory of the process is measured as well.
TEST(AtlasFormat, BadAtlasFilesNameTheFileAndPlace) {
    struct Case {
        const char* text;
        const char* place;
    };
    // A place is the path through the JSON, counted from zero, so /sprites/1/name is the second
    // sprite's name. The colon at its end matters: without it /sprites would also match an error
    // about /sprites/0.
    const Case cases[] = {
        {"not json", "a.spriteatlas: /:"},
        {"[]", "a.spriteatlas: /:"},
        {"{}", "a.spriteatlas: /sprites:"},
        {R"({"sprites": [3]})", "a.spriteatlas: /sprites/0:"},
        {R"({"sprites": [{"source": "a.svg"}]})", "a.spriteatlas: /sprites/0/name:"},
        {R"({"sprites": [{"name": "A", "source": "a.svg"}, {"name": "A", "source": "b.svg"}]})", "a.spriteatlas: /sprites/1/name:"},
        {R"({"sprites": [{"name": "A", "source": "../secret.svg"}]})", "a.spriteatlas: /sprites/0/source:"},
        {R"({"sprites": [{"name": "A", "source": "/etc/a.svg"}]})", "a.spriteatlas: /sprites/0/source:"},
        {R"({"sprites": [{"name": "A", "source": "a.gif"}]})", "a.spriteatlas: /sprites/0/source:"},
        {R"({"sprites": [{"name": "A", "source": "a.svg", "pivot": [0.5]}]})", "a.spriteatlas: /sprites/0/pivot:"},
        {R"({"padding": -1, "sprites": []})", "a.spriteatlas: /padding:"},
    };
    for (const Case& c : cases) {
        try {
            ParseAtlasDefinition(c.text, "a.spriteatlas");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const AssetError& e) {
            // rfind with position 0 tries the very start of the text, so a result of 0 means that
            // the message begins with the place.
            EXPECT_EQ(std::string(e.what()).rfind(c.place, 0), 0u) << e.what();
        }
    }
    // A source in a subfolder is allowed, unlike one that climbs out or is absolute. No such
    // picture exists, so parsing alone must not look for it.
    const AtlasDefinition ok = ParseAtlasDefinition(R"({"sprites": [{"name": "A", "source": "art/a.svg", "pivot": [0.25, 1]}]})", "a");
    ASSERT_EQ(ok.sprites.size(), 1u);
    EXPECT_EQ(ok.sprites[0].pivot, (Vec2{0.25f, 1}));
}

class AtlasBuild : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::ProcessTempFolder("atlas_build");
        // Clears what may be left in the folder, so a test sees no pictures but its own.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // A 200 x 100 picture: left half red, right half transparent.
        Write("half.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
                          R"(<rect x="0" y="0" width="100" height="100" fill="#FF0000"/></svg>)");
        Write("dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50">)"
                         R"(<circle cx="25" cy="25" r="25" fill="#0000FF"/></svg>)");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before anything reads it.
    void Write(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::filesystem::path dir_;
};

TEST_F(AtlasBuild, EveryWayOfGivingTheSvgSizeDrawsTheSameAtAnotherScale) {
    // Absolute units count 96 pixels to the inch: 2.0833in is 199.997 and 75pt is 100, so that row
    // too is a picture of 200 x 100. For the relative sizes the result is the rasteriser's choice,
    // which is why the checks compare the two scales with each other and not with fixed numbers.
    const char* heads[] = {
        R"(width="200" height="100")",
        R"(width="200px" height="100px")",
        R"(width='200' height='100')",
        R"(stroke-width="3" width="200" height="100" viewBox="0 0 200 100")",
        R"(viewBox="0 0 200 100")",        // no size: the rasteriser's own reading of it
        R"(width="20em" height="10em" viewBox="0 0 200 100")",  // relative to a font it does not have
        R"(width="100%" height="100px" viewBox="0 0 200 50")",  // relative to a viewport it does not have
        R"(width="2.0833in" height="75pt")",
    };
    for (const char* head : heads) {
        Write("sized.svg", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + head + ">" +
                               R"(<rect x="0" y="0" width="100" height="100" fill="#FF0000"/></svg>)");
        const std::string bytes = [&] {
            std::ifstream in(dir_ / "sized.svg");
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        const RasterImage natural = RasterizeImage(bytes, ".svg", 1, "sized.svg");
        const RasterImage half = RasterizeImage(bytes, ".svg", 0.5f, "sized.svg");
        // Half a size is rounded up: 200 gives 100, and 201 would give 101.
        EXPECT_EQ(half.width, (natural.width + 1) / 2) << head;
        EXPECT_EQ(half.height, (natural.height + 1) / 2) << head;
        // The density follows from the rounded width and not from the scale. With 101 pixels for
        // 201 it is about 50.25 and not 50, which keeps the size in world units exact.
        EXPECT_FLOAT_EQ(half.pixelsPerUnit, 100.0f * static_cast<float>(half.width) / static_cast<float>(natural.width)) << head;
        // The second pixel of the middle row lies in the red half at any of these sizes. Red is
        // the lowest byte of a pixel and alpha the highest.
        EXPECT_EQ(half.rgba[static_cast<size_t>(half.height / 2) * half.width + 1], 0xFF0000FFu) << head;
    }
}

TEST_F(AtlasBuild, EachPictureIsATextureOfItsOwnFramedByThePadding) {
    // What a smooth or turned draw reads past a sprite's edge is the padding: transparent, and
    // never another sprite's art.
    for (int pad : {0, 2, 5}) {
        // Dot and Dot2 name the same source, to show that even they do not share a texture.
        const std::string def = R"({"padding": )" + std::to_string(pad) +
                                R"(, "sprites": [{"name": "Half", "source": "half.svg"}, {"name": "Dot", "source": "dot.svg"},
                                   {"name": "Dot2", "source": "dot.svg"}]})";
        auto atlas = BuildAtlas(ParseAtlasDefinition(def, "t"), dir_, 1, "t");
        std::set<const Texture*> textures;
        for (const char* name : {"Half", "Dot", "Dot2"}) {
            auto s = atlas->GetSprite(name);
            ASSERT_TRUE(s && s->texture) << name;
            textures.insert(s->texture.get());
            // x and y are where the art begins inside the texture, so they equal the padding.
            EXPECT_EQ(s->x, pad) << name;
            EXPECT_EQ(s->y, pad) << name;
            const int w = s->texture->Width(), h = s->texture->Height();
            // The padding lies on both sides: a dot of 50 with padding 5 needs a texture 60 wide.
            EXPECT_EQ(w, s->width + 2 * pad) << name;
            EXPECT_EQ(h, s->height + 2 * pad) << name;
            const auto& px = s->texture->Pixels();
            // An ASSERT, because the loops below index the pixels by w and h.
            ASSERT_EQ(px.size(), static_cast<size_t>(w) * h) << name;
            // Counts the pixels of the frame that are not wholly zero, in colour as well as in
            // alpha. With padding 0 no pixel belongs to the frame and the count stays 0.
            size_t framed = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (x < pad || y < pad || x >= w - pad || y >= h - pad) framed += px[static_cast<size_t>(y) * w + x] != 0;
            EXPECT_EQ(framed, 0u) << name << " padding " << pad;
        }
        EXPECT_EQ(textures.size(), 3u) << "no two sprites share a texture, even of one source";
    }
}

TEST_F(AtlasBuild, PicturesRasterisedInAnyOrderOnOtherThreadsGiveTheSameAtlas) {
    const AtlasDefinition def = ParseAtlasDefinition(
        R"({"sprites": [{"name": "Half", "source": "half.svg"}, {"name": "Dot", "source": "dot.svg"},
                        {"name": "Dot2", "source": "dot.svg", "pivot": [0, 1]}]})", "t");
    const auto serial = BuildAtlas(def, dir_, 0.5f, "t");
    // Items run backwards, each on a thread of its own.
    const ParallelFor backwards = [](size_t count, const std::function<void(size_t)>& item) {
        // Joining at once means that one item runs at a time, though off the calling thread, and
        // makes it sound to capture i by reference. Testing before the decrement takes i from
        // count - 1 down to 0 and skips the loop when count is 0.
        for (size_t i = count; i-- > 0;) std::thread([&] { item(i); }).join();
    };
    // The last sprite is rasterised first here, so results have to be stored by index and not in
    // order of arrival.
    const auto spread = BuildAtlas(def, dir_, 0.5f, "t", backwards);
    for (const char* name : {"Half", "Dot", "Dot2"}) {
        auto a = serial->GetSprite(name), b = spread->GetSprite(name);
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(std::tie(a->x, a->y, a->width, a->height), std::tie(b->x, b->y, b->width, b->height)) << name;
        EXPECT_EQ(a->texture->Pixels(), b->texture->Pixels()) << name;
    }
}

TEST_F(AtlasBuild, SvgIsDrawnAtTheDisplayScaleAndKeepsItsWorldSize) {
    const AtlasDefinition def = ParseAtlasDefinition(R"({"sprites": [{"name": "Half", "source": "half.svg"}]})", "t");
    for (float scale : {1.0f, 0.5f, 1.25f}) {
        auto atlas = BuildAtlas(def, dir_, scale, "t");
        auto s = atlas->GetSprite("Half");
        ASSERT_TRUE(s);
        // Within one pixel, to leave room for rounding; at scale 1.25 the width should be 250.
        EXPECT_NEAR(s->width, 200 * scale, 1) << scale;
        EXPECT_NEAR(s->height, 100 * scale, 1) << scale;
        // The density undoes the scale: at 0.5 the sprite has 100 pixels across and still measures
        // 200.
        EXPECT_NEAR(s->ReferenceSize().x, 200, 1) << "same size on screen at the reference";
        const auto& px = s->texture->Pixels();
        // Takes a point as fractions of the art and steps over the padding. At scale 1, (0.25,
        // 0.5) is 50 pixels right of and 50 below the corner of the art, well inside the red half.
        auto at = [&](float fx, float fy) {
            return px[static_cast<size_t>(s->y + fy * s->height) * s->texture->Width() + static_cast<size_t>(s->x + fx * s->width)];
        };
        EXPECT_EQ(at(0.25f, 0.5f), 0xFF0000FFu) << "red, opaque";
        // Checks the alpha byte alone, since the colour of a transparent pixel does not show.
        EXPECT_EQ(at(0.75f, 0.5f) >> 24, 0u) << "transparent";
    }
}

TEST_F(AtlasBuild, MissingOrBrokenSourcesFailWithTheirPlace) {
    Write("broken.svg", "this is not a picture");
    for (const char* source : {"nowhere.svg", "broken.svg"}) {
        // The bad source stands second, behind a good one, so the 1 in the expected place shows
        // that the error is tied to its own sprite.
        const std::string json = std::string(R"({"sprites": [{"name": "A", "source": "dot.svg"}, {"name": "B", "source": ")") +
                                 source + R"("}]})";
        try {
            BuildAtlas(ParseAtlasDefinition(json, "t.spriteatlas"), dir_, 1, "t.spriteatlas");
            ADD_FAILURE() << source;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("t.spriteatlas: /sprites/1/source"), std::string::npos) << e.what();
        }
    }
}

// A PNG of `width` x `height` pixels as far as its header goes: signature and IHDR, no pixels.
std::string PngHeader(uint32_t width, uint32_t height) {
    // PNG stores its numbers with the highest byte first.
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // The checksum covers the chunk's type and data but not its length, so the length of 13 is
    // added at the end: two sizes of 4 bytes and five single bytes.
    const std::string chunk = "IHDR" + be32(width) + be32(height) + std::string{8, 6, 0, 0, 0};
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : chunk) {
        crc ^= c;
        // CRC-32 bit by bit. The subtraction gives all ones when the lowest bit is set and zero
        // otherwise, so the polynomial is applied without a branch. The checksum is right, so the
        // header cannot be turned down for that instead of its size.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(~crc);
}

// The highest resident memory so far, in kilobytes on Linux. It never falls, so callers take it
// before and after and look at how far the peak has risen.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(AtlasBuild, APictureDeclaringMoreThanAnAtlasSideIsRefusedByNameBeforeDecoding) {
    struct Case {
        const char* source;
        std::string bytes;
        float scale;
        const char* size;
    };
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" )";
    // The sizes are in pixels after scaling: 2200mm at 96 to the inch is 8314.96, reported as
    // 8315, 1mm becomes 4, and 5000 at scale 2 becomes 10000. One side over the limit is enough,
    // and 8193 is the first size past it. The PNGs have no pixel data, so the message can come
    // from their headers alone.
    const Case cases[] = {
        {"huge.svg", svg + R"(width="23200" height="23200"/>)", 1, "23200 x 23200"},
        {"tall.svg", svg + R"(width="10" height="23200"></svg>)", 1, "10 x 23200"},
        {"box.svg", svg + R"(viewBox="0 0 23200 10"/>)", 1, "23200 x 10"},
        {"mm.svg", svg + R"(width="2200mm" height="1mm"/>)", 1, "8315 x 4"},
        {"scaled.svg", svg + R"(width="5000" height="100"/>)", 2, "10000 x 200"},
        {"huge.png", PngHeader(23200, 23200), 1, "23200 x 23200"},
        {"wide.png", PngHeader(8193, 1), 1, "8193 x 1"},
    };
    // Taken once for all cases, so the limit of 100 MB at the end holds for them together.
    const long before = PeakRssKb();
    for (const Case& c : cases) {
        Write(c.source, c.bytes);
        const std::string json = std::string(R"({"sprites": [{"name": "A", "source": ")") + c.source + R"("}]})";
        try {
            BuildAtlas(ParseAtlasDefinition(json, "t.spriteatlas"), dir_, c.scale, "t.spriteatlas");
            ADD_FAILURE() << c.source << " accepted";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(std::string("t.spriteatlas: /sprites/0/source '") + c.source + "': the picture would be " + c.size, 0), 0u)
                << what;
            EXPECT_NE(what.find("more than the 8192 an atlas holds on a side"), std::string::npos) << what;
        }
    }
    // Decoding any one of them would have taken at least 300 MB.
    EXPECT_LT(PeakRssKb() - before, 100 * 1024);
}

TEST_F(AtlasBuild, SpritesThatCannotShareOneAtlasAreRefusedBeforeAnyIsDrawn) {
    // Each side is well within 8192, so no picture is too large by itself. Five of them need 80
    // million pixels, while 8192 x 8192 holds about 67 million; four, with 64 million, would stay
    // below that number.
    Write("big.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="4000"/>)");
    std::string json = R"({"sprites": [)";
    // Writes the sprites B0 to B4 with a comma before each but the first. They share one source
    // but are counted separately.
    for (int i = 0; i < 5; ++i) json += std::string(i ? "," : "") + R"({"name": "B)" + std::to_string(i) + R"(", "source": "big.svg"})";
    const long before = PeakRssKb();
    try {
        BuildAtlas(ParseAtlasDefinition(json + "]}", "t.spriteatlas"), dir_, 1, "t.spriteatlas");
        ADD_FAILURE() << "five 4000 x 4000 sprites accepted";
    } catch (const AssetError& e) {
        // The whole text is compared: it names the atlas and no sprite, because the sum is at
        // fault.
        EXPECT_EQ(std::string(e.what()), "t.spriteatlas: the sprites need more pixels than a 8192 x 8192 atlas holds");
    }
    // A single 4000 x 4000 picture at 4 bytes a pixel takes about 61 MB, so drawing even one would
    // go over this limit.
    EXPECT_LT(PeakRssKb() - before, 40 * 1024);
}

TEST_F(AtlasBuild, AnSvgThatIsCutShortOrGivesNoSizeIsRefusedWithTheReason) {
    struct Case {
        std::string bytes;
        const char* reason;
    };
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50">)";
    // A reason is the beginning of the message and may stop before its end. Percentages count as
    // no size here because there is no viewBox to fall back on. The length 35 keeps the NUL in its
    // string: 28 bytes of opening tag, the NUL at index 28 and 6 bytes of closing tag.
    const Case cases[] = {
        {"", "empty or missing picture"},
        {head + R"(<circle cx="25" cy="25" r="25" fill="#0000FF"/>)", "the SVG ends before its closing </svg>"},
        {head + R"(<circle cx="25" cy="25" r="25" fill="#0000FF"/></sv)", "the SVG ends before its closing </svg>"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" hei)", "the SVG ends inside its <svg> element"},
        {R"(<?xml version="1.0"?><!-- art)", "the SVG ends inside its prologue"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="50" height="50"/></svg>)", "the SVG declares no size"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="50%" height="50%"></svg>)", "the SVG declares no size"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="fifty" height="50"></svg>)", "the SVG's width 'fifty' is not a length"},
        {R"(<html><svg width="50" height="50"></svg></html>)", "not an SVG picture (its first element is 'html')"},
        {"just text", "not an SVG picture (no <svg> element)"},
        {R"(<svg viewBox="0 " width="50" height="50" viewBox="0 0 50 50"></svg>)", "the SVG's <svg> element gives 'viewBox' twice"},
        {R"(<svg width="50" height="50" viewBox="0 0 50"></svg>)", "the SVG's viewBox '0 0 50' is not four numbers"},
        {R"(<svg viewBox=" 0 0 50 50"></svg>)", "the SVG's viewBox ' 0 0 50 50' is not four numbers"},
        {std::string("<svg width=\"50\" height=\"50\">\0</svg>", 35), "not an SVG picture (a NUL byte at 28)"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width=" 50" height="50"></svg>)", "the SVG's width ' 50' is not a length"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" id="a>b" width="50" height="50"></svg>)", "the SVG's <svg> element has a '>'"},
    };
    for (const Case& c : cases) {
        Write("cut.svg", c.bytes);
        try {
            BuildAtlas(ParseAtlasDefinition(R"({"sprites": [{"name": "A", "source": "cut.svg"}]})", "t.spriteatlas"), dir_, 1,
                       "t.spriteatlas");
            ADD_FAILURE() << "accepted: " << c.bytes;
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string("t.spriteatlas: /sprites/0/source 'cut.svg': ") + c.reason, 0), 0u)
                << e.what();
        }
    }
    // A prologue, a doctype and comments around a closed root are fine.
    Write("dressed.svg", R"(<?xml version="1.0"?>)" "\n<!-- <svg width=\"1\"> -->\n<!DOCTYPE svg [ <!ENTITY a \"b\"> ]>\n" +
                             head + R"(<rect width="50" height="50" fill="#00FF00"/></svg >)" + "\n<!-- end -->\n");
    auto atlas = BuildAtlas(ParseAtlasDefinition(R"({"sprites": [{"name": "A", "source": "dressed.svg"}]})", "t"), dir_, 1, "t");
    // 50 and not 1 shows that the svg tag inside the comment was passed over. The closing tag
    // counts as closed in spite of the space before its '>'.
    EXPECT_EQ(atlas->GetSprite("A")->width, 50);
}

TEST_F(AtlasBuild, ASourceThatIsNoRegularFileIsRefusedUnopened) {
    // Opening a FIFO for reading would wait for a writer for ever.
    ASSERT_EQ(::mkfifo((dir_ / "fifo.svg").c_str(), 0644), 0);
    // The name ends in .svg and so passes the definition's check, which leaves the kind of file as
    // the reason to refuse it.
    std::filesystem::create_directory(dir_ / "folder.svg");
    for (const char* source : {"fifo.svg", "folder.svg"}) {
        try {
            BuildAtlas(ParseAtlasDefinition(std::string(R"({"sprites": [{"name": "A", "source": ")") + source + R"("}]})",
                                            "t.spriteatlas"),
                       dir_, 1, "t.spriteatlas");
            ADD_FAILURE() << source;
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("t.spriteatlas: /sprites/0/source '") + source + "': not a regular file");
        }
    }
}

TEST_F(AtlasBuild, AGradientOfOneStopIsThatColourEverywhere) {
    // The rasteriser on its own fills such a gradient's colours from past the end of its stops.
    for (const char* kind : {"radialGradient", "linearGradient"}) {
        // The last raw string needs the delimiter svg, because the text url(#g)" contains the two
        // characters that would end a plain one.
        Write("one.svg", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><defs><)") + kind +
                             R"( id="g"><stop offset="0.3" stop-color="#00FF00"/></)" + kind +
                             R"svg(></defs><rect width="40" height="40" fill="url(#g)"/></svg>)svg");
        auto atlas = BuildAtlas(ParseAtlasDefinition(R"({"padding": 0, "sprites": [{"name": "A", "source": "one.svg"}]})", "t"),
                                dir_, 1, "t");
        const auto& px = atlas->GetSprite("A")->texture->Pixels();
        // With padding 0 the texture is the art alone, 1600 pixels, so the count below may demand
        // green of every pixel.
        ASSERT_EQ(px.size(), 40u * 40u);
        size_t other = 0;
        for (uint32_t p : px) other += p != 0xFF00FF00u;
        EXPECT_EQ(other, 0u) << kind;
    }
    // A stop with attributes is written twice, which gives a gradient of one stop a second. The
    // copy runs to the first '>', even one inside quotes. A stop without attributes, a longer name
    // such as stopper and a tag cut off at the end stay as they are.
    EXPECT_EQ(WithEveryGradientStopTwice(R"(<g><stop offset="0"/>< stop a='>'/><stop/><stopper/><stop)"),
              R"(<g><stop offset="0"/><stop offset="0"/>< stop a='>< stop a='>'/><stop/><stopper/><stop)");
}

TEST(DemoAtlas, EverySpriteOfTheDemoArtDraws) {
    auto atlas = LoadSpriteAtlasFile(std::filesystem::path(SUDSY_SOURCE_DIR) /
                                         "content/Assets/AddressableAssets/Demo/Demo.spriteatlas", 1);
    // Without a minimum, an atlas that loaded empty would pass the loop below unchecked.
    ASSERT_GE(atlas->SpriteCount(), 10u);
    for (const auto& name : atlas->SpriteNames()) {
        auto s = atlas->GetSprite(name);
        // Counts the pixels of the art that are not fully transparent; the offsets s->x and s->y
        // leave out the padding.
        size_t visible = 0;
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x)
                visible += (s->texture->Pixels()[static_cast<size_t>(s->y + y) * s->texture->Width() + s->x + x] >> 24) > 0;
        // More than a quarter must show: art of 100 x 100 needs over 2500 such pixels, so a
        // picture that came out blank or nearly so fails.
        EXPECT_GT(visible, static_cast<size_t>(s->width * s->height / 4)) << name;
    }
}

}  // namespace
