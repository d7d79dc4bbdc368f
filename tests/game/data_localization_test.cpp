// The localisation table: the language fixed at parse, line-break markers, names per language.
#include <gtest/gtest.h>

#include "data_TestStores.h"
#include "game/data/LocalizationTable.h"
#include "game/data/PlayerPrefsSystem.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Checks how a LocalizationTable picks a language and what its lookups return. The current
// language is shared by the type, not held by one table: parsing sets it from the stored
// preference, and SetLanguage sets it directly. LocalizationText follows that shared value and
// turns [r] into a line break, while the TextEN family reads one fixed language unchanged. The
// order of storing a preference, parsing and setting the language therefore decides each result.
constexpr const char* kTexts = R"({
  "Play": {"EN": "Play[r]now", "ZH_TW": "開始", "ZH_CH": "开始", "JP": "あそぶ[r]にゃ"},
  "OnlyEnglish": {"EN": "Bath"}
})";

class LocalizationTest : public testsupport::EngineTest {
protected:
    LocalizationTest() { datatest::Install<datatest::MemoryStore>(E()); }
};

TEST_F(LocalizationTest, ParsingTakesTheStoredLanguageAndLookupsFollowIt) {
    EXPECT_EQ(LocalizationTable::language(), eLanguage::EN);  // nothing parsed yet
    struct Case {
        eLanguage stored;
        const char* play;
        const char* onlyEnglish;
    };
    const Case cases[] = {
        {eLanguage::EN, "Play\nnow", "Bath"},
        {eLanguage::ZH_TW, "開始", ""},
        {eLanguage::ZH_CH, "开始", ""},
        {eLanguage::JP, "あそぶ\nにゃ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.stored));
        // The preference has to be stored before the table is built, since parsing is the moment
        // it is read.
        PlayerPrefsSystem::SetNowLanguage(c.stored);
        const LocalizationTable table(kTexts);
        EXPECT_EQ(LocalizationTable::language(), c.stored);
        EXPECT_EQ(table.LocalizationText("Play"), c.play);
        // A language without a text gives an empty one; there is no fallback to English.
        EXPECT_EQ(table.LocalizationText("OnlyEnglish"), c.onlyEnglish);
        EXPECT_EQ(table.LocalizationText("Absent"), "");
    }
}

TEST_F(LocalizationTest, ALaterPreferenceChangeDoesNotReachTheTable) {
    PlayerPrefsSystem::SetNowLanguage(eLanguage::JP);
    const LocalizationTable table(kTexts);
    PlayerPrefsSystem::SetNowLanguage(eLanguage::EN);
    EXPECT_EQ(table.LocalizationText("Play"), "あそぶ\nにゃ");
    // An empty table parses nothing, so it leaves the language alone.
    const LocalizationTable empty;
    // The stored preference is EN by now, so a language still at JP shows that the empty table did
    // not read it.
    EXPECT_EQ(LocalizationTable::language(), eLanguage::JP);
}

TEST_F(LocalizationTest, StoredTextsKeepTheirMarkers) {
    const LocalizationTable table(kTexts);
    EXPECT_EQ(table.TextEN("Play"), "Play[r]now");
    EXPECT_EQ(table.TextJA("Play"), "あそぶ[r]にゃ");
    EXPECT_EQ(table.TextZH_TW("Play"), "開始");
    EXPECT_EQ(table.TextZH_CH("Play"), "开始");
    EXPECT_EQ(table.TextZH_CH("OnlyEnglish"), "");
    EXPECT_EQ(table.TextEN("Absent"), "");
}

// The value 9 is no listed language and gets the same names as EN. TMPDefaultFont is the one name
// that stays the same for every language.
TEST_F(LocalizationTest, NamesPerLanguage) {
    struct Case {
        eLanguage language;
        const char *font, *tutorial, *start, *revive, *logo;
    };
    const Case cases[] = {
        {eLanguage::EN, "mini-wakuwaku", "VAG-Rundschrift-D_47301 SDF", "Start_en", "ReviveText_en", "UI_Logo_en"},
        {eLanguage::ZH_TW, "sjis_sp_setofont", "GenJyuuGothicDialog", "Start_ch", "ReviveText_ch", "UI_Logo_ch"},
        {eLanguage::ZH_CH, "FZHei", "FZHeiDialog", "Start_ch", "ReviveText_ch", "UI_Logo_ch"},
        {eLanguage::JP, "mini-wakuwaku", "GenJyuuGothicDialog", "Start_jp", "ReviveText_jp", "UI_Logo_jp"},
        {static_cast<eLanguage>(9), "mini-wakuwaku", "VAG-Rundschrift-D_47301 SDF", "Start_en", "ReviveText_en",
         "UI_Logo_en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        LocalizationTable::SetLanguage(c.language);
        EXPECT_EQ(LocalizationTable::DefaultFont(), c.font);
        EXPECT_EQ(LocalizationTable::TMPDefaultFont(), "sjis_sp_setofont");
        EXPECT_EQ(LocalizationTable::TMPFontTutorial(), c.tutorial);
        EXPECT_EQ(LocalizationTable::StartButtonName(), c.start);
        EXPECT_EQ(LocalizationTable::ReviveTextName(), c.revive);
        EXPECT_EQ(LocalizationTable::LogoName(), c.logo);
    }
    const LocalizationTable table(kTexts);
    // Set after parsing, because parsing would replace it with the stored language. The lookup
    // uses the language at the time of the call, and an unlisted value such as -1 reads the
    // English text.
    LocalizationTable::SetLanguage(static_cast<eLanguage>(-1));
    EXPECT_EQ(table.LocalizationText("Play"), "Play\nnow");
}

}  // namespace
