// Text: fonts from the manifest, runs by face so mixed Latin and CJK has no missing glyphs,
// line breaks and wrapping, drawing kept while nothing changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/AssetStore.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/text/FontManifest.h"
#include "engine/text/TextRaster.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/RenderFixture.h"

namespace {

using namespace engine;

// Follows text from manifest JSON to pixels: the manifest is parsed, a font is loaded from it by
// name, and the font is handed to run splitting, wrapping and rasterizing, then to a canvas label
// and a world label in a rendered frame. Manifest tests run without the engine, while the later
// ones take an engine from the TextRuns fixture for its log, services and frames. The helpers read
// the real manifest from the source tree, and some tests also open fonts at fixed system paths, so
// those files must be installed.
std::string ReadManifest() {
    std::ifstream in(std::string(SUDSY_SOURCE_DIR) + "/content/Fonts/Fonts.locations.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parses the manifest anew on each call, so tests share no parsed manifest. A name the manifest
// cannot supply shows up in the calling test.
std::shared_ptr<Font> GameFont(const std::string& name) {
    return LoadManifestFont(ParseFontManifest(ReadManifest(), "Fonts.locations.json"), name, "Fonts.locations.json");
}

TEST(FontManifestFile, EveryGameFontResolvesAndTheTextMeshGroupIsServed) {
    const FontManifest m = ParseFontManifest(ReadManifest(), "Fonts.locations.json");
    for (const char* name : {"mini-wakuwaku", "sjis_sp_setofont", "FZHei"}) {
        auto font = LoadManifestFont(m, name, "Fonts.locations.json");
        // Asserted rather than expected, because the next line dereferences the font.
        ASSERT_TRUE(font) << name;
        EXPECT_GE(font->FaceCount(), 2u) << name << ": a Latin face, then the CJK fallback";
    }
    // Flags are gathered over the whole list, so the order of locations does not matter, but both
    // the .ttf and the .asset address must be present.
    bool ttf = false, asset = false;
    for (const auto& l : m.locations) {
        ttf |= l.address == "Assets/AddressableAssets/TMProFont/sjis_sp_setofont.ttf";
        asset |= l.address == "Assets/AddressableAssets/TMProFont/sjis_sp_setofont.asset";
    }
    EXPECT_TRUE(ttf && asset);
}

TEST(FontManifestFile, BadManifestsNameTheFileAndPlace) {
    struct Case {
        const char* text;
        const char* place;
    };
    // The place is a slash path into the JSON, with "/" for the root. A wrong value is reported at
    // its own path, such as /fonts/a/0 for a font path that climbs out of its directory or is
    // absolute. A location without an address has no field to point at, so its place is the
    // location itself, /locations/0. Cut-off JSON is reported at the root.
    const Case cases[] = {
        {"[1, 2]", "m.json: /:"},
        {"{\"fonts\": {}}", "m.json: /fonts:"},
        {"{\"fonts\": {\"a\": []}}", "m.json: /fonts/a:"},
        {"{\"fonts\": {\"a\": [\"../../etc/passwd\"]}}", "m.json: /fonts/a/0:"},
        {"{\"fonts\": {\"a\": [\"/usr/share/fonts/x.ttf\"]}}", "m.json: /fonts/a/0:"},
        {"{\"fonts\": {\"a\": [\"x.ttf\"]}, \"locations\": [{\"address\": \"A\", \"entry\": \"b\"}]}", "m.json: /locations/0/entry:"},
        {"{\"fonts\": {\"a\": [\"x.ttf\"]}, \"locations\": [{\"entry\": \"a\"}]}", "m.json: /locations/0:"},
        {"{\"fonts\"", "m.json: /:"},
    };
    for (const Case& c : cases) {
        try {
            ParseFontManifest(c.text, "m.json");
            // Reached only when the parser returns normally. It records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const AssetError& e) {
            // rfind from position 0 can match only at the start, so this is a prefix test. The
            // closing colon in each place keeps "/fonts:" from matching a message about
            // "/fonts/a:".
            EXPECT_EQ(std::string(e.what()).rfind(c.place, 0), 0u) << e.what();
        }
    }
    // Parsing does not require the font file to exist; the error comes when the font is loaded.
    FontManifest missing = ParseFontManifest("{\"fonts\": {\"a\": [\"no/such-face.ttf\"]}}", "m.json");
    EXPECT_THROW(LoadManifestFont(missing, "a", "m.json"), AssetError);
}

class TextRuns : public testsupport::EngineTest {};

TEST_F(TextRuns, EachCharacterComesFromTheFirstFaceThatHasIt) {
    auto font = GameFont("mini-wakuwaku");  // Quicksand, Motoya Maruberi, Droid Sans Fallback
    struct Case {
        const char* text;
        std::vector<int> faces;
    };
    // Neighbouring characters from the same face form one run, so "Score 120" gives a single 0. In
    // "猫咪 cat" the first character is in face 1, the second only in face 2, and the Latin word
    // returns to face 0, giving 1, 2, 0.
    const Case cases[] = {
        {"Score 120", {0}},
        {"ねこ", {1}},                       // kana: the rounded Japanese face
        {"Cat ねこ", {0, 1}},
        {"貓咪", {2}},                       // traditional Chinese only in the fallback
        {"Best: 猫の湯 42", {0, 1, 0}},       // kanji the Japanese face has
        {"猫咪 cat", {1, 2, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> faces;
        // Only face numbers are compared, in text order; where each run starts and ends is not
        // checked.
        for (const TextRun& r : SplitRuns(*font, c.text)) faces.push_back(r.face);
        EXPECT_EQ(faces, c.faces) << c.text;
    }
}

TEST_F(TextRuns, AFaceIsReadWhenATextFirstNeedsIt) {
    auto font = GameFont("mini-wakuwaku");  // Quicksand, Motoya Maruberi, Droid Sans Fallback
    for (size_t f = 0; f < font->FaceCount(); ++f) EXPECT_FALSE(font->FaceRead(f)) << "loaded, not read: face " << f;
    RasterizeText(*font, "Score 120", {});
    EXPECT_TRUE(font->FaceRead(0));
    EXPECT_FALSE(font->FaceRead(1));
    EXPECT_FALSE(font->FaceRead(2)) << "Latin text never reaches the fallback";
    EXPECT_GT(RasterizeText(*font, "貓咪", {}).width, 0);
    EXPECT_TRUE(font->FaceRead(2));
}

TEST_F(TextRuns, AFaceGoneSinceLoadIsAnErrorNotACrash) {
    // The process id keeps simultaneous runs apart. That matters because copy_file fails when its
    // target already exists.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("gone-face-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "Face.ttf");
    FontManifest m = ParseFontManifest(R"({"fonts": {"a": ["Face.ttf"]}})", "m.json");
    // Makes the temporary directory the one search path, so the relative name "Face.ttf" resolves
    // to the copy.
    m.searchPaths = {dir.string()};
    auto font = LoadManifestFont(m, "a", "m.json");
    // Must come after the load and before the first drawing: the face is read on first use, so the
    // load succeeds and the read fails.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(RasterizeText(*font, "Score", {}).width, 0);
    EXPECT_EQ(E().log().ErrorCount(), 1);
    RasterizeText(*font, "Again", {});
    EXPECT_EQ(E().log().ErrorCount(), 1) << "said once";
}

TEST_F(TextRuns, MixedLanguagesDrawWithoutMissingGlyphs) {
    for (const char* name : {"mini-wakuwaku", "sjis_sp_setofont", "FZHei"}) {
        auto font = GameFont(name);
        for (const char* text : {"Play again!", "再玩一次", "再玩一次 Play", "もう一回", "貓咪圖鑑 100%"}) {
            const RasterText r = RasterizeText(*font, text, {48});
            EXPECT_EQ(r.missingGlyphs, 0) << name << ": " << text;
            // Wider than the text size itself, so an empty or one-character result would not pass
            // as complete.
            EXPECT_GT(r.width, 48) << name << ": " << text;
        }
    }
    // A control with a single Latin face: 猫 has nowhere to fall back to and counts as one missing
    // glyph, while "cat" adds none.
    std::ifstream in("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto latinOnly = FontFromBytes(bytes.str(), "Quicksand-Bold.ttf");
    EXPECT_EQ(RasterizeText(*latinOnly, "猫 cat", {48}).missingGlyphs, 1) << "the check can fail";
}

TEST_F(TextRuns, LinesBreakAtNewlinesAndWrapAtSpacesOrBetweenCjkCharacters) {
    auto font = GameFont("mini-wakuwaku");
    // Two newlines in a row keep an empty line between them.
    EXPECT_EQ(WrapLines(*font, "one\ntwo\n\nfour", {40}), (std::vector<std::string>{"one", "two", "", "four"}));
    TextStyle narrow{40};
    // The limit is measured from the text itself plus 2, so the first break does not depend on the
    // font's exact widths. The space at a break belongs to neither line.
    narrow.wrapWidth = RasterizeText(*font, "bubble bath", {40}).width + 2;
    EXPECT_EQ(WrapLines(*font, "bubble bath time for the cat", narrow),
              (std::vector<std::string>{"bubble bath", "time for the", "cat"}));
    TextStyle cjk{40};
    // Room for three characters as wide as the text size, 3 * 40 + 4 = 124. The ten kana have no
    // spaces, so breaks must fall between characters; at full width they would take four lines,
    // and the check asks for at least three.
    cjk.wrapWidth = 3 * 40 + 4;
    const auto lines = WrapLines(*font, "ねこがおふろにはいる", cjk);
    ASSERT_GE(lines.size(), 3u);
    for (const auto& l : lines) EXPECT_LE(RasterizeText(*font, l, {40}).width, cjk.wrapWidth) << l;
    const RasterText three = RasterizeText(*font, "a\nb\nc", {40});
    EXPECT_EQ(three.lines, 3);
    EXPECT_GT(three.height, 3 * 40);
}

TEST_F(TextRuns, UnchangedTextIsNotDrawnAgain) {
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Node* label = Node::Create("Label", canvas);
    label->AddRect().sizeDelta = {600, 100};
    auto& text = label->AddComponent<Text>();
    text.SetFont(GameFont("mini-wakuwaku"));
    text.SetText("12");
    auto& renderer = E().Service<Renderer>();
    // Frames are drawn even when nothing changed, so a count that stays at 1 shows the text kept
    // its drawing, not that frames were skipped.
    renderer.SetDrawEveryFrame(true);
    Frames(5);
    EXPECT_EQ(text.Renders(), 1);
    text.SetText("13");
    Frames(5);
    EXPECT_EQ(text.Renders(), 2);
    // A new size makes the kept drawing stale just as new text does, and one frame is enough to
    // replace it.
    text.SetFontSize(80);
    Frames(1);
    EXPECT_EQ(text.Renders(), 3);
}

TEST_F(TextRuns, TextShowsInItsRectangleInItsColour) {
    // A black background leaves the labels as the source of the yellow and cyan pixels counted
    // below.
    Node::Create("Camera")->AddComponent<Camera>().SetBackgroundColor({0, 0, 0, 1});
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Node* label = Node::Create("Label", canvas);
    RectTransform& rt = label->AddRect();
    rt.sizeDelta = {800, 200};
    auto& text = label->AddComponent<Text>();
    text.SetFont(GameFont("mini-wakuwaku"));
    text.SetFontSize(80);
    text.SetText("Bath 猫");
    text.SetColor({1, 1, 0, 1});
    text.SetAlignment(TextAnchor::MiddleCenter);

    Node* world = Node::Create("World label");
    world->SetLocalPosition({0, -6, 0});
    auto& wt = world->AddComponent<TextRenderer>();
    wt.SetFont(GameFont("FZHei"));
    wt.SetText("Great!");
    wt.SetColor({0, 1, 1, 1});

    auto& r = E().Service<Renderer>();
    // Draws at once without stepping a frame, and must come before the pixels are read back.
    r.DrawNow();
    const auto f = rendertest::ReadFrame(r);
    // The UI label: 800 x 200 at the centre (140..940, 860..1060).
    EXPECT_GT(f.Count(140, 860, 940, 1060, {255, 255, 0}, 40), 2000);
    // The label's rectangle starts at row 860, so yellow in the top 800 rows would mean text
    // outside it.
    EXPECT_EQ(f.Count(0, 0, 1080, 800, {255, 255, 0}, 40), 0);
    // The world label around (0, -6): 600 px below the centre.
    EXPECT_GT(f.Count(340, 1500, 740, 1620, {0, 255, 255}, 40), 500);
}

}  // namespace
