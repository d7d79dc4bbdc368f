// The data tables: parsing, order, lookups and their defaults, and what a bad text does.
#include <gtest/gtest.h>

#include <string>

#include "game/data/AnalyticsTable.h"
#include "game/data/BubbleScoreTable.h"
#include "game/data/CatTable.h"
#include "game/data/ProbabilityTable.h"
#include "game/data/ValueTable.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Each test builds a table straight from a JSON text and reads it back through the getters, so no
// file or asset loading is involved. Lookups that find nothing answer a default, and the fixture's
// captured log shows which of them do so silently and which report an error. A text that cannot be
// a table throws TableError from the constructor, with a message naming the record or field at
// fault. The order of records in the text is part of the contract and is checked wherever a table
// hands out a list.
class TableTest : public testsupport::EngineTest {};

TEST_F(TableTest, ValueTableWithoutTheCommonRecordAnswersDefaults) {
    // Record names are matched with their case: the second text spells "common" in lower case, so
    // its 5, 1.5 and "Bath" must not be found and both texts give the same defaults.
    for (const char* text : {"{}", R"({"common":{"Hit_Normal":5,"IdleTimeMin":1.5,"Background_Play":"Bath"}})"}) {
        SCOPED_TRACE(text);
        const ValueTable table(text);
        EXPECT_EQ(table.Hit_Normal(), 0);
        EXPECT_EQ(table.IdleTimeMin(), 0.0f);
        EXPECT_EQ(table.Background_Play(), "");
        EXPECT_EQ(table.Hit3TimesMax(), 0);
    }
    EXPECT_EQ(Log().lines.size(), 0u);
}

TEST_F(TableTest, ValueTableReadsCommonFieldsAndIgnoresUnknownMembers) {
    const ValueTable table(R"({"Other":{"Hit_Normal":99},
        "Common":{"Hit_Normal":12,"Hit_Self":3,"IdleTimeMax":2.25,"IdleSuperHitWithEyeMin":4,
                  "Background_Play":"Background_Bath","Nickname":"ignored"}})");
    EXPECT_EQ(table.Hit_Normal(), 12);
    EXPECT_EQ(table.Hit_Self(), 3);
    EXPECT_EQ(table.IdleTimeMax(), 2.25f);
    EXPECT_EQ(table.IdleSuperHitWithEyeMin(), 4.0f);  // an integer is a fine real
    EXPECT_EQ(table.Background_Play(), "Background_Bath");
    EXPECT_EQ(table.Background_Main(), "");
    // Counts the records in the text, "Other" and "Common", although the getters read "Common"
    // alone. That is also why Hit_Normal above is 12 and not 99.
    EXPECT_EQ(table.Count(), 2);
}

TEST_F(TableTest, GetListIdKeepsFileOrderAndHandsOutTheSameList) {
    const CatTable cats(R"({"Zed":{},"Amy":{},"Max":{}})");
    const auto first = cats.GetListID();
    // The names are deliberately not in alphabetical order, so a container that sorts its keys
    // would fail here.
    EXPECT_EQ(*first, (std::vector<std::string>{"Zed", "Amy", "Max"}));
    EXPECT_EQ(cats.GetListID().get(), first.get());

    const CatTable empty;
    const auto a = empty.GetListID();
    const auto b = empty.GetListID();
    EXPECT_TRUE(a->empty());
    // Both pointers stay alive in a and b while they are compared. Were the first list released
    // before the second was made, its address could be reused and the comparison would mean
    // nothing.
    EXPECT_NE(a.get(), b.get());
}

TEST_F(TableTest, CatLookupsOfAnAbsentCatGiveDefaultsSilently) {
    const CatTable cats(R"({"Cat01":{"ID":"Cat01","Icon":"Cat01","GetWay":1,"GetCondition":40,
                          "CatLocalName":"Cat01_Name","CatLocalInfo":"Cat01_Info"}})");
    EXPECT_EQ(cats.GetCondition("Cat01"), 40);
    EXPECT_EQ(cats.Icon("Cat01"), "Cat01");
    EXPECT_EQ(cats.GetWay("Cat01"), 1);
    EXPECT_EQ(cats.GetWayName("Cat01"), "");  // omitted in the record
    EXPECT_EQ(cats.CatLocalInfo("Cat01"), "Cat01_Info");
    EXPECT_EQ(cats.GetCondition("Cat99"), 0);
    EXPECT_EQ(cats.Icon("Cat99"), "");
    EXPECT_EQ(cats.CatLocalName("Cat99"), "");
    EXPECT_EQ(Log().lines.size(), 0u);

    const sCatData cat = cats.Data("Cat01");
    // Reads the same record through its base interface: getLocalName answers the CatLocalName
    // field and getCondition the GetCondition field.
    const iItemData& item = cat;
    EXPECT_EQ(item.getLocalName(), "Cat01_Name");
    EXPECT_EQ(item.getCondition(), 40);
}

TEST_F(TableTest, DataOfAnAbsentKeyLogsAndGivesTheZeroRecord) {
    const AnalyticsTable table(R"({"0":{"ID":0,"Score":"Score_0","ScoreMin":0}})");
    // Data reports an absent key as an error and still returns a usable record with empty and zero
    // fields, unlike the single-field lookups, which stay silent.
    const sAnalyticsData missing = table.Data("7");
    EXPECT_EQ(missing.Score, "");
    EXPECT_EQ(missing.ScoreMin, 0);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "Not ContainsKey : 7"));
    EXPECT_EQ(table.Data("0").Score, "Score_0");
}

TEST_F(TableTest, ProbabilityDefaultsToOneAndKeepsFileOrder) {
    const ProbabilityTable table(R"({"SuperShowPro":{"Probability":3},"SuperShow":{"Probability":7}})");
    EXPECT_EQ(table.Probability("SuperShow"), 7);
    // The default here is 1, not the 0 of the other tables' integers. It holds for an unknown name
    // and for a table built without any text.
    EXPECT_EQ(table.Probability("NoSuchClip"), 1);
    ASSERT_EQ(table.Probabilitys().Size(), 2u);
    EXPECT_EQ(table.Probabilitys().At(0).first, "SuperShowPro");
    EXPECT_EQ(table.Probabilitys().At(0).second, 3);
    EXPECT_EQ(ProbabilityTable().Probability("SuperShow"), 1);
}

TEST_F(TableTest, AnalyticsAndBubbleLookups) {
    const AnalyticsTable analytics(R"({"0":{"ID":0,"Score":"Score_0","ScoreMin":0},
                                       "1":{"ID":1,"Score":"Score_50","ScoreMin":50}})");
    // Records are found by their key as text, "1", and not by the numeric ID field inside them.
    EXPECT_EQ(analytics.Score("1"), "Score_50");
    EXPECT_EQ(analytics.ScoreMin("1"), 50);
    EXPECT_EQ(analytics.Score("2"), "");
    EXPECT_EQ(analytics.ScoreMin("2"), 0);

    const BubbleScoreTable bubbles(R"({"BubbleScore":{"BubbleScore_1":80,"BubbleScore_4":20}})");
    EXPECT_EQ(bubbles.BubbleScore_1(), 80);
    EXPECT_EQ(bubbles.BubbleScore_2(), 0);
    EXPECT_EQ(bubbles.BubbleScore_4(), 20);
    EXPECT_EQ(BubbleScoreTable("{}").BubbleScore_1(), 0);
}

TEST_F(TableTest, TextsThatAreNoTableFailWithTheirPlace) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // The integer cases sit just outside the 32-bit range: 4294967296 is 2^32 and would wrap to 0
    // if it were merely truncated, and -2147483649 is one below the minimum. 1e300 is a fine
    // double but too large for a float.
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"Common\":{", "not JSON"},
        {"[]", "expected an object of records"},
        {"\"Common\"", "expected an object of records"},
        {R"({"Common":5})", "record \"Common\": expected an object"},
        {R"({"Common":{"Hit_Normal":1.5}})", "field \"Hit_Normal\": expected an integer"},
        {R"({"Common":{"Hit_Normal":"3"}})", "field \"Hit_Normal\": expected an integer"},
        {R"({"Common":{"Hit_Normal":4294967296}})", "field \"Hit_Normal\": expected a 32-bit integer"},
        {R"({"Common":{"Hit_Normal":-2147483649}})", "field \"Hit_Normal\": expected a 32-bit integer"},
        {R"({"Common":{"IdleTimeMin":"1"}})", "field \"IdleTimeMin\": expected a number"},
        {R"({"Common":{"IdleTimeMin":1e300}})", "field \"IdleTimeMin\": expected a number in float range"},
        {R"({"Common":{"Background_Play":7}})", "field \"Background_Play\": expected a string"},
        {R"({"Common":{"Background_Play":null}})", "field \"Background_Play\": expected a string"},
        {R"({"Common":{},"Common":{"Hit_Normal":1}})", "record \"Common\" appears twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ValueTable table(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const TableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST_F(TableTest, LimitsOfTheFieldTypesParse) {
    const ValueTable table(R"({"Common":{"Hit_Normal":2147483647,"Hit_Self":-2147483648,
                               "Background_Main":"\u732b bath"}})");
    EXPECT_EQ(table.Hit_Normal(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the minimum cannot
    // be spelled as one negated int literal.
    EXPECT_EQ(table.Hit_Self(), -2147483647 - 1);
    EXPECT_EQ(table.Background_Main(), "\xE7\x8C\xAB bath");
    // The same key inside a record is not a second record.
    EXPECT_EQ(ValueTable(R"({"A":{"Common":{}},"Common":{"Hit_Super":2}})").Hit_Super(), 2);
}

}  // namespace
