// The shipped content through the resource station: every table loads with LoadJson, and the
// popup curve asset pops past full size and settles.
#include <gtest/gtest.h>

#include "data_TestStores.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/CurveFields.h"
#include "game/assets/ResourceStation.h"
#include "game/data/AnalyticsTable.h"
#include "game/data/BubbleScoreTable.h"
#include "game/data/CatTable.h"
#include "game/data/LocalizationTable.h"
#include "game/data/LocalizationTableEditorLoad.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/data/ProbabilityTable.h"
#include "game/data/ValueTable.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Loads the built content as the game does and checks a sample value from each table, then the
// shape of the popup curve. Loads return tasks that finish over frames, so Run drives the engine
// until the result is there. The content root is set before the store is initialised, and one test
// later points it at a missing folder.
class ShippedContentTest : public testsupport::EngineTest {
protected:
    ShippedContentTest() {
        datatest::Install<datatest::MemoryStore>(E());
        auto& store = E().Service<engine::AssetStore>();
        store.SetContentRoot(std::string(SUDSY_BINARY_DIR) + "/content");
        store.InitializeNow();
    }
    template <class T>
    std::shared_ptr<T> Run(engine::Task<std::shared_ptr<T>> task) {
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. After a
        // time-out the failure is recorded and the result is still read.
        EXPECT_TRUE(FramesUntil([&] { return task.IsDone(); }, 120));
        return task.Result();
    }
};

TEST_F(ShippedContentTest, EveryTableLoadsThroughTheStation) {
    EXPECT_EQ(Run(ResourceStation::LoadJson<ValueTable>())->Background_Play(), "Background_Bath");
    EXPECT_EQ(Run(ResourceStation::LoadJson<CatTable>())->Count(), 6);
    EXPECT_GT(Run(ResourceStation::LoadJson<BubbleScoreTable>())->BubbleScore_1(), 0);
    EXPECT_EQ(Run(ResourceStation::LoadJson<ProbabilityTable>())->Probabilitys().Size(), 2u);
    EXPECT_FALSE(Run(ResourceStation::LoadJson<AnalyticsTable>())->Score("0").empty());
    // The language is set before the table is loaded and read, so the name comes back in Japanese.
    PlayerPrefsSystem::SetNowLanguage(eLanguage::JP);
    EXPECT_EQ(Run(ResourceStation::LoadJson<LocalizationTable>())->LocalizationText("Cat01_Name"), "モチ");
    // One table for each of the six types loaded above.
    EXPECT_EQ(ResourceStation::Instance().TableCount(), 6u);
    // A table may load and still log an error, so the whole log is searched.
    for (const auto& line : Log().lines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(ShippedContentTest, EditorToolsReadTheLocalisationTextFromTheContentFolder) {
    // The editor path returns the text directly, with no task and no frames to run.
    const std::string text = LocalizationTableEditorLoad::TableString();
    EXPECT_EQ(LocalizationTable(text).TextEN("AppName"), "Sudsy");
    // A missing folder gives an empty string rather than an exception.
    E().Service<engine::AssetStore>().SetContentRoot(std::string(SUDSY_BINARY_DIR) + "/no-such-content");
    EXPECT_EQ(LocalizationTableEditorLoad::TableString(), "");
}

TEST_F(ShippedContentTest, ThePopupCurveOvershootsThenSettles) {
    auto asset = Run(ResourceStation::LoadAsset<engine::DataAsset>(eBundle::ScriptableObject, "AnimationCurve",
                                                                   std::string(sFileExtension::Asset)));
    // The asset and its fields are dereferenced below, so the test stops here if either is null.
    ASSERT_NE(asset, nullptr);
    auto curveFields = asset->Fields().Object("PopupScale");
    ASSERT_NE(curveFields, nullptr);
    const engine::AnimationCurve curve = engine::ReadAnimationCurve(*curveFields);
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 1);
    float peak = 0;
    // Samples 101 points from 0 to 1. The tolerance of 0.01 allows for a true peak that falls
    // between two samples.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, curve.Evaluate(i / 100.0f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    // The curve must rise at each step of 0.01 up to 0.60, so a dip or flat stretch on the way up
    // fails; the way back down to 1 comes later.
    for (int i = 1; i <= 60; ++i) EXPECT_GT(curve.Evaluate(i / 100.0f), curve.Evaluate((i - 1) / 100.0f));
}

}  // namespace
