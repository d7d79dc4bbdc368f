// The settings in the preference store and the flags of the run.
#include <gtest/gtest.h>

#include "data_TestStores.h"
#include "engine/device/Device.h"
#include "engine/device/MemoryPreferenceStore.h"
#include "game/data/PlayerDataSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Sets and reads the settings through the static PlayerPrefsSystem calls and checks them against
// the store behind them, in both directions: a raw value in the store must read back as a typed
// setting, and a setter must leave the expected value under its key. The fixture tests work on an
// in-memory store whose contents they can reach directly. The PrefsRunTest cases build their own
// engines instead, to cover flags that end with an engine, reads that fail, and an engine on which
// no store was installed.
class PrefsTest : public testsupport::EngineTest {
protected:
    PrefsTest() : store(datatest::Install<datatest::MemoryStore>(E())) {}
    datatest::MemoryStore& store;
};

TEST_F(PrefsTest, SwitchLanguageStoresTheSystemLanguage) {
    // "zh" alone counts as ZH_TW, while the CN region or the Hans script gives ZH_CH. The French
    // and the empty locale end at EN, not at the ZH_TW that reading falls back to.
    const std::pair<const char*, const char*> cases[] = {
        {"zh-CN", "ZH_CH"}, {"zh-Hans-SG", "ZH_CH"}, {"zh-TW", "ZH_TW"}, {"zh-HK", "ZH_TW"}, {"zh", "ZH_TW"},
        {"ja-JP", "JP"},    {"fr-FR", "EN"},         {"en-US", "EN"},    {"", "EN"},
    };
    for (const auto& [locale, stored] : cases) {
        SCOPED_TRACE(locale);
        E().Service<engine::Device>().SetLocaleOverride(locale);
        PlayerPrefsSystem::SwitchLanguage();
        // The default "?" is no expected text, so a key that was never written fails the check.
        EXPECT_EQ(store.GetString("NowLanguage", "?"), stored);
    }
}

TEST_F(PrefsTest, LanguageTextsRead) {
    EXPECT_EQ(PlayerPrefsSystem::NowLanguage(), eLanguage::ZH_TW);  // absent
    // The match is case-sensitive: "jp" is unknown and reads as ZH_TW, just like an absent or
    // empty text.
    const std::pair<const char*, eLanguage> cases[] = {
        {"EN", eLanguage::EN},     {"JP", eLanguage::JP},      {"ZH_CH", eLanguage::ZH_CH},
        {"jp", eLanguage::ZH_TW},  {"French", eLanguage::ZH_TW}, {"", eLanguage::ZH_TW},
    };
    for (const auto& [text, language] : cases) {
        SCOPED_TRACE(text);
        store.SetString("NowLanguage", text);
        EXPECT_EQ(PlayerPrefsSystem::NowLanguage(), language);
    }
}

TEST_F(PrefsTest, SwitchesAreStoredAsOneOrZeroAndAnyNonZeroReadsTrue) {
    EXPECT_FALSE(PlayerPrefsSystem::IsMuteBGM());
    store.SetInt("IsMuteBGM", 2);
    EXPECT_TRUE(PlayerPrefsSystem::IsMuteBGM());
    store.SetInt("IsRate", -1);
    EXPECT_TRUE(PlayerPrefsSystem::IsRate());
    PlayerPrefsSystem::SetIsMuteSound(true);
    // The default -5 tells a missing key from a stored 0, which matters for the false case below.
    EXPECT_EQ(store.GetInt("IsMuteSound", -5), 1);
    PlayerPrefsSystem::SetIsMuteSound(false);
    EXPECT_EQ(store.GetInt("IsMuteSound", -5), 0);
    PlayerPrefsSystem::SetShowInterstitialTimes(4);
    EXPECT_EQ(PlayerPrefsSystem::ShowInterstitialTimes(), 4);
}

TEST_F(PrefsTest, DeleteAllClearsTheSettingsKeepsTheSlotsAndStopsSaving) {
    for (const char* key : {"IsMuteBGM", "IsMuteSound", "IsLoadBackupData", "IsRate", "ShowInterstitialTimes"})
        store.SetInt(key, 1);
    store.SetString("NowLanguage", "JP");
    const std::string kept = R"({"Score":5})";
    store.SetString("GameSave1", kept);
    // Without Init, Save writes nothing anyway, and the slot checks at the end would pass without
    // proving that the deletion stops saving.
    PlayerDataSystem::Instance().Init();

    PlayerPrefsSystem::DeleteAll();
    EXPECT_FALSE(PlayerPrefsSystem::IsMuteBGM());
    EXPECT_FALSE(PlayerPrefsSystem::IsRate());
    EXPECT_EQ(PlayerPrefsSystem::NowLanguage(), eLanguage::ZH_TW);
    EXPECT_EQ(store.values.size(), 1u);
    EXPECT_EQ(store.GetString("GameSave1", ""), kept);
    EXPECT_TRUE(PlayerPrefsSystem::IsDelete());
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "Delete All PlayerPrefs"));

    PlayerDataSystem::Instance().AddCat("Cat01", true);
    PlayerDataSystem::Instance().Save();
    EXPECT_EQ(store.GetString("GameSave1", ""), kept);
    EXPECT_FALSE(store.HasKey("GameSave2"));
}

TEST(PrefsRunTest, RunFlagsStartFalseWithEveryEngine) {
    {
        // The inner scope destroys this engine before the next one is built, so flags surviving it
        // would show below.
        engine::Engine first(engine::EngineConfig{2});
        PlayerPrefsSystem::SetIsDelete(true);
        PlayerPrefsSystem::SetIsLoading(true);
        EXPECT_TRUE(PlayerPrefsSystem::IsDelete());
    }
    engine::Engine next(engine::EngineConfig{3});
    EXPECT_FALSE(PlayerPrefsSystem::IsDelete());
    EXPECT_FALSE(PlayerPrefsSystem::IsLoading());
    EXPECT_FALSE(PlayerPrefsSystem::IsNewData());
}

TEST(PrefsRunTest, ASettingThatCannotBeReadGivesItsDefaultAndWarnsOncePerOutage) {
    engine::Engine e(engine::EngineConfig{5});
    auto& log = static_cast<engine::CaptureSink&>(e.log().AddSink(std::make_unique<engine::CaptureSink>()));
    auto& store = datatest::Install<engine::MemoryPreferenceStore>(e);
    PlayerPrefsSystem::SetIsMuteBGM(true);
    PlayerPrefsSystem::SetNowLanguage(eLanguage::JP);
    // Each outage makes six failing reads, two settings in three rounds, but adds one warning. The
    // good reads at the end of the round arm the warning again, so the count is 1 after the first
    // outage and 2 after the second.
    for (int outage = 1; outage <= 2; ++outage) {
        store.SetFailReads(true);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(PlayerPrefsSystem::IsMuteBGM());
            EXPECT_EQ(PlayerPrefsSystem::NowLanguage(), eLanguage::ZH_TW);
        }
        EXPECT_EQ(e.log().WarningCount(), outage);
        store.SetFailReads(false);
        EXPECT_TRUE(PlayerPrefsSystem::IsMuteBGM());
        EXPECT_EQ(PlayerPrefsSystem::NowLanguage(), eLanguage::JP);
    }
    EXPECT_TRUE(datatest::LineWith(log, engine::LogLevel::Warning, "reading IsMuteBGM failed"));
}

TEST(PrefsRunTest, WithoutAnInstalledStoreSettingsLastForTheRun) {
    engine::Engine bare(engine::EngineConfig{4});
    PlayerPrefsSystem::SetIsRate(true);
    EXPECT_TRUE(PlayerPrefsSystem::IsRate());
    EXPECT_NE(bare.TryService<engine::PreferenceStore>(), nullptr);
}

}  // namespace
