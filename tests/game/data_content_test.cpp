// The shipped tables parse and hold together: cats in rising order with texts in every
// language, analytics rows without gaps, the clip weights naming both wind-ups.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data_TestStores.h"
#include "game/data/AnalyticsTable.h"
#include "game/data/BubbleScoreTable.h"
#include "game/data/CatTable.h"
#include "game/data/LocalizationTable.h"
#include "game/data/ProbabilityTable.h"
#include "game/data/ValueTable.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Loads the JSON tables from the source tree's content folder and checks the rules between their
// rows and values. Each test turns a file into its table type through Load, which finds the file
// by the type's own name. A file that cannot be opened fails the test but still returns an empty
// text, so parsing goes on with that. The checks then compare rows within a table, or keys of one
// table against the texts of another.
std::string ShippedTable(std::string_view name) {
    const std::string path = std::string(SUDSY_SOURCE_DIR) + "/content/Assets/AddressableAssets/Table/" +
                             std::string(name) + ".json";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// T::kTypeName doubles as the file name without .json, so the constant and the file have to be
// renamed together.
template <class T>
T Load() {
    return T(ShippedTable(T::kTypeName));
}

// Parsing a LocalizationTable takes its language from the preference store, so an in-memory one is
// installed before any table loads.
class ShippedTablesTest : public testsupport::EngineTest {
protected:
    ShippedTablesTest() { datatest::Install<datatest::MemoryStore>(E()); }
};

TEST_F(ShippedTablesTest, CatsRiseInConditionAndHaveTextsInEveryLanguage) {
    const CatTable cats = Load<CatTable>();
    const LocalizationTable texts = Load<LocalizationTable>();
    const auto ids = cats.GetListID();
    // Stops the test on a wrong count, which also keeps front() at the end from being called on an
    // empty list.
    ASSERT_EQ(ids->size(), 6u);
    // Starting at -1 lets the first condition be 0. The comparison is strict, so two cats with
    // equal conditions fail.
    int32_t previous = -1;
    for (const std::string& id : *ids) {
        SCOPED_TRACE(id);
        EXPECT_GT(cats.GetCondition(id), previous);
        previous = cats.GetCondition(id);
        EXPECT_FALSE(cats.Icon(id).empty());
        for (const std::string& key : {cats.CatLocalName(id), cats.CatLocalInfo(id)}) {
            // An absent key also reads as an empty text, so this catches a missing row as well as
            // a blank cell.
            EXPECT_FALSE(texts.TextEN(key).empty()) << key;
            EXPECT_FALSE(texts.TextZH_TW(key).empty()) << key;
            EXPECT_FALSE(texts.TextZH_CH(key).empty()) << key;
            EXPECT_FALSE(texts.TextJA(key).empty()) << key;
        }
    }
    EXPECT_EQ(cats.GetCondition(ids->front()), 0);  // every finished play earns at least a cat
}

TEST_F(ShippedTablesTest, EveryTextExistsInAllFourLanguages) {
    const LocalizationTable texts = Load<LocalizationTable>();
    // These keys are named here because the loop below visits just the rows that exist and could
    // not notice a missing one.
    for (const char* key : {"AppName", "Push_Leave1", "Push_Leave2"}) EXPECT_FALSE(texts.TextEN(key).empty()) << key;
    const auto ids = texts.GetListID();
    for (const std::string& id : *ids) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(texts.TextEN(id).empty());
        EXPECT_FALSE(texts.TextZH_TW(id).empty());
        EXPECT_FALSE(texts.TextZH_CH(id).empty());
        EXPECT_FALSE(texts.TextJA(id).empty());
    }
}

TEST_F(ShippedTablesTest, TuningAndThresholdsAreUsable) {
    const ValueTable values = Load<ValueTable>();
    EXPECT_FALSE(values.Background_Play().empty());
    EXPECT_GT(values.AddScore(), 0);
    // Only this step has to be a real rise; the later hit values may be equal to their neighbour.
    EXPECT_LT(values.Hit_Self(), values.Hit_Normal());
    EXPECT_LE(values.Hit_Normal(), values.Hit_Super());
    EXPECT_LE(values.Hit_Super(), values.Hit_SuperX2());
    EXPECT_LE(values.Hit_SuperX2(), values.Hit_SuperX3());
    // Integer counts are drawn from [min, max): an empty range would stall a cycle.
    EXPECT_LT(values.HitTimesMin(), values.HitTimesMax());
    EXPECT_GE(values.Hit2TimesMin(), 2);
    EXPECT_GE(values.Hit3TimesMin(), 2);
    EXPECT_LT(values.Hit2TimesMin(), values.Hit2TimesMax());
    EXPECT_LT(values.Hit3TimesMin(), values.Hit3TimesMax());
    // Equal bounds are allowed here, unlike for the counts above.
    EXPECT_LE(values.IdleHitTimeMin(), values.IdleHitTimeMax());

    const BubbleScoreTable bubbles = Load<BubbleScoreTable>();
    EXPECT_GT(bubbles.BubbleScore_1(), bubbles.BubbleScore_2());
    EXPECT_GT(bubbles.BubbleScore_2(), bubbles.BubbleScore_3());
    EXPECT_GT(bubbles.BubbleScore_3(), bubbles.BubbleScore_4());

    const ProbabilityTable weights = Load<ProbabilityTable>();
    EXPECT_TRUE(weights.Probabilitys().Contains("SuperShow"));
    EXPECT_TRUE(weights.Probabilitys().Contains("SuperShowPro"));

    const AnalyticsTable analytics = Load<AnalyticsTable>();
    int32_t previous = -1;
    for (int32_t i = 0; i < analytics.Count(); ++i) {
        // Rows are looked up as "0", "1" and so on up to Count() - 1, so the numbering has to
        // start at 0 and skip nothing.
        const std::string key = std::to_string(i);
        EXPECT_FALSE(analytics.Score(key).empty()) << key;
        EXPECT_GT(analytics.ScoreMin(key), previous) << key;
        previous = analytics.ScoreMin(key);
    }
    // Covers the whole test: none of the loads or lookups above may have logged a line.
    EXPECT_TRUE(Log().lines.empty());
}

}  // namespace
