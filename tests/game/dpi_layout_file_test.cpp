// The layout file: the shipped one is the built-in table, edits reach the observers, faults are
// named with their place and fall back to the built-in value.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/platform/HeadlessPlatform.h"
#include "game/ui/DpiLayoutFile.h"
#include "game/ui/DpiSystem.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace sudsy;

namespace {

// Loads layout files into DpiSystem and compares the resulting table with the built-in one, class
// by class. Faulty inputs are made by editing the shipped text, writing it to a temporary folder
// and loading it from there, so the shipped file itself is never changed. LoadLayout replaces the
// table that DpiValues, SetDPI and the observers read, while DefaultDpiValues stays as the
// reference for fallbacks. The last test calls the parser directly on a string and looks at its
// values and error texts.
const std::filesystem::path kShipped = std::filesystem::path(SUDSY_SOURCE_DIR) / "content/Settings/Layout.json";

// Compares floats exactly on purpose: both sides should come from the same decimal values, so a
// tolerance would only hide a small edit. A field added to sDpiValue has to be added here too, or
// differences in it go unnoticed.
bool Same(const sDpiValue& a, const sDpiValue& b) {
    return a.CameraSize == b.CameraSize && a.Resolutions.x == b.Resolutions.x && a.Resolutions.y == b.Resolutions.y &&
           a.TapAreaSize == b.TapAreaSize && a.TableSize == b.TableSize && a.TablePos.x == b.TablePos.x &&
           a.TablePos.y == b.TablePos.y && a.ItemScrollViewSize.x == b.ItemScrollViewSize.x &&
           a.ItemScrollViewSize.y == b.ItemScrollViewSize.y && a.ItemScrollViewPos.x == b.ItemScrollViewPos.x &&
           a.ItemScrollViewPos.y == b.ItemScrollViewPos.y;
}

std::string ShippedText() {
    std::ifstream in(kShipped);
    // A file that cannot be opened gives an empty string, which Edited then reports as a failed
    // search.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped text with the first `from` after the class's name replaced by `to`.
std::string Edited(const std::string& dpi, const std::string& from, const std::string& to) {
    std::string text = ShippedText();
    // The inner search finds the class, the outer one the first match after it, so equal fields of
    // earlier classes are left alone. If the class is absent, the outer search starts at npos and
    // finds nothing either, so one check covers both failures.
    const size_t at = text.find(from, text.find("\"" + dpi + "\""));
    EXPECT_NE(at, std::string::npos) << from;
    // Without a match the text goes back unedited, after the failure has been recorded, because
    // replace would throw on npos.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class DpiLayoutTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the engine is there for as long
        // as the folder is.
        testsupport::EngineTest::SetUp();
        folder_ = testsupport::ProcessTempFolder("dpi-layout");
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        testsupport::EngineTest::TearDown();
    }
    std::filesystem::path Write(const std::string& text) {
        const auto file = folder_ / "Layout.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller loads it. Binary mode keeps line ends as they are in the
        // text.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Texts of the error lines only, in the order logged. Info lines do not count as faults.
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& l : Log().lines)
            if (l.level == engine::LogLevel::Error) out.push_back(l.text);
        return out;
    }
    std::filesystem::path folder_;
};

// The built-in layout, written out here so a change to either the file or the table shows. The
// shipped file differs only in the collection's scroll view of the tall classes, which it
// stretches up to the best score.
TEST_F(DpiLayoutTest, ShippedFileIsTheBuiltInTableWithTallerCollectionLists) {
    // Each row reads: camera size, resolution, tap area size, table size, table position, scroll
    // view size, scroll view position.
    const std::pair<eDPI, sDpiValue> expected[] = {
        {eDPI::DPI_4_3, {9.6f, {1440, 1920}, 1, 1, {0, -6.5f}, {1000, 1200}, {0, 0}}},
        {eDPI::DPI_16_10, {9.6f, {1200, 1920}, 1, 1, {0, -6.5f}, {1000, 1200}, {0, 0}}},
        {eDPI::DPI_16_9, {9.6f, {1080, 1920}, 1, 1, {0, -6.5f}, {1000, 1200}, {0, 0}}},
        {eDPI::DPI_18_9, {11.5f, {1150, 2300}, 1.23f, 1.15f, {0, -7}, {1000, 1250}, {0, -50}}},
        {eDPI::DPI_195_90, {11.7f, {1080, 2340}, 1.25f, 1.19f, {0, -7}, {1000, 1300}, {0, -100}}},
        {eDPI::DPI_21_9, {13.43f, {1150, 2686}, 1.47f, 1.4f, {0, -8}, {1000, 1500}, {0, -150}}},
    };
    std::pair<eDPI, sDpiValue> shipped[6];
    // Starts from the built-in rows and overrides the scroll view of indices 3 to 5, the three
    // tall classes. Everything else in the shipped file must equal the built-in table.
    std::copy(std::begin(expected), std::end(expected), shipped);
    shipped[3].second.ItemScrollViewSize = {1000, 1500};
    shipped[3].second.ItemScrollViewPos = {0, 75};
    shipped[4].second.ItemScrollViewSize = {1000, 1580};
    shipped[4].second.ItemScrollViewPos = {0, 40};
    shipped[5].second.ItemScrollViewSize = {1000, 1950};
    shipped[5].second.ItemScrollViewPos = {0, 75};
    const auto& builtIn = DpiSystem::DefaultDpiValues();
    // Drops what start-up logged, so the check after loading sees only lines from LoadLayout.
    Log().lines.clear();
    DpiSystem::LoadLayout(kShipped);
    EXPECT_TRUE(Log().lines.empty()) << Log().lines.front().text;
    const auto& loaded = DpiSystem::DpiValues();
    // These must stop the test on failure, since the loop below indexes both tables up to 5.
    ASSERT_EQ(loaded.Size(), 6u);
    ASSERT_EQ(builtIn.Size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(EnumName(expected[i].first));
        EXPECT_EQ(loaded.At(i).first, expected[i].first);
        EXPECT_EQ(builtIn.At(i).first, expected[i].first);
        EXPECT_TRUE(Same(loaded.At(i).second, shipped[i].second));
        EXPECT_TRUE(Same(builtIn.At(i).second, expected[i].second));
    }
}

TEST_F(DpiLayoutTest, EditedCameraSizeReachesObservers) {
    struct Recorder : IDpiObserver {
        void UpdateDPI(sDpiValue v) override { seen.push_back(v.CameraSize); }
        std::vector<float> seen;
    } r;
    // The layout is loaded before SetDPI and Register, so the observer's first record already
    // holds the edited value.
    DpiSystem::LoadLayout(Write(Edited("DPI_195_90", "\"CameraSize\": 11.7", "\"CameraSize\": 12.25")));
    EXPECT_TRUE(Errors().empty());
    static_cast<engine::HeadlessPlatform&>(E().platform()).SetScreenSize({1080, 2340});
    DpiSystem::SetDPI();
    DpiSystem::Instance().Register(&r);
    DpiSystem::Instance().Notify();
    // One record comes from Register and one from Notify. A 1080 x 2340 screen belongs to
    // DPI_195_90, the class that was edited.
    EXPECT_EQ(r.seen, (std::vector<float>{12.25f, 12.25f}));
    EXPECT_EQ(DpiSystem::DpiValues().Find(eDPI::DPI_18_9)->CameraSize, 11.5f);  // others untouched
}

TEST_F(DpiLayoutTest, MissingFileIsOneInfoLineAndTheBuiltInTable) {
    Log().lines.clear();
    // SetUp makes the folder but nothing has been written into it, so the path is valid and the
    // file absent.
    DpiSystem::LoadLayout(folder_ / "Layout.json");
    ASSERT_EQ(Log().lines.size(), 1u);
    EXPECT_EQ(Log().lines[0].level, engine::LogLevel::Info);
    EXPECT_NE(Log().lines[0].text.find("Layout.json"), std::string::npos);
    EXPECT_TRUE(Same(*DpiSystem::DpiValues().Find(eDPI::DPI_21_9), *DpiSystem::DefaultDpiValues().Find(eDPI::DPI_21_9)));
}

TEST_F(DpiLayoutTest, FaultsAreNamedByPlaceAndFallBack) {
    struct Case {
        const char* name;
        std::string text;
        std::string place;  // in the one error line
        float camera195;    // DPI_195_90's camera size after loading
        float table195;     // DPI_195_90's table size after loading
    };
    // The expected sizes are 11.7 and 1.19 in every row, because a faulty field falls back to its
    // built-in value and the other rows leave DPI_195_90 alone. The last row turns DPI_21_9 into
    // the number 7 and moves its old object under an extra member "x", which keeps the text valid
    // JSON.
    const Case cases[] = {
        {"broken JSON", "{ \"DPI_4_3\": { ", "at byte", 11.7f, 1.19f},
        {"not an object", "[1, 2]", "/ must be", 11.7f, 1.19f},
        {"text for a number", Edited("DPI_195_90", "\"CameraSize\": 11.7", "\"CameraSize\": \"big\""),
         "/DPI_195_90/CameraSize must be a number", 11.7f, 1.19f},
        {"missing field", Edited("DPI_195_90", "\"TableSize\": 1.19,", ""), "/DPI_195_90/TableSize is missing", 11.7f,
         1.19f},
        {"pair of one", Edited("DPI_18_9", "\"TablePos\": [0, -7]", "\"TablePos\": [0]"),
         "/DPI_18_9/TablePos must be two numbers", 11.7f, 1.19f},
        {"class not an object", Edited("DPI_21_9", "{\n    \"CameraSize\": 13.43", "7, \"x\": {\n    \"CameraSize\": 13.43"),
         "/DPI_21_9 must be an object", 11.7f, 1.19f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().lines.clear();
        DpiSystem::LoadLayout(Write(c.text));
        const std::vector<std::string> errors = Errors();
        // Stops here when nothing was logged, because the checks below read errors[0].
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find((folder_ / "Layout.json").string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.place), std::string::npos) << errors[0];
        const sDpiValue& v = *DpiSystem::DpiValues().Find(eDPI::DPI_195_90);
        EXPECT_EQ(v.CameraSize, c.camera195);
        EXPECT_EQ(v.TableSize, c.table195);
        // The faults in these two classes must fall back as well: the one-number TablePos to -7
        // and the non-object DPI_21_9 to a camera size of 13.43.
        EXPECT_EQ(DpiSystem::DpiValues().Find(eDPI::DPI_18_9)->TablePos.y, -7);
        EXPECT_EQ(DpiSystem::DpiValues().Find(eDPI::DPI_21_9)->CameraSize, 13.43f);
    }
}

// A bad value keeps its own default only: the rest of the record still comes from the file.
TEST_F(DpiLayoutTest, BadValueLeavesTheRestOfTheRecordFromTheFile) {
    // 1e30 is valid JSON and would fit a float, yet it is refused, so the parser also limits the
    // size of a number.
    std::string text = Edited("DPI_16_9", "\"CameraSize\": 9.6", "\"CameraSize\": 1e30");
    const size_t at = text.find("\"TableSize\": 1", text.find("\"DPI_16_9\""));
    // 14 is the length of the matched text, quotes, colon, space and digit included. The search
    // started at the class name, so the TableSize of an earlier class is not hit.
    text.replace(at, 14, "\"TableSize\": 1.5");
    // The defaults are passed in and the result returned, so this call needs neither a file on
    // disk nor a screen.
    const DpiLayoutResult r = ParseDpiLayout(text, "L.json", DpiSystem::DefaultDpiValues());
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "L.json: /DPI_16_9/CameraSize must be a number, not 1e+30; using 9.6");
    EXPECT_EQ(r.values.Find(eDPI::DPI_16_9)->CameraSize, 9.6f);
    EXPECT_EQ(r.values.Find(eDPI::DPI_16_9)->TableSize, 1.5f);
}

}  // namespace
