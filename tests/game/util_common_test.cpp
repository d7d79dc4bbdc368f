// The shared helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "game/util/Common.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Checks the shared helpers for text, numbers, colours, curves, random draws and delayed calls,
// mostly by fixed input and expected output. Tests that need the log, the game's random sequence
// or the game clock use this fixture; the plain ones run without its engine. Random results are
// judged by their spread over many draws, by a property every draw must have, or by one exact
// value from a known seed.
class CommonTest : public testsupport::EngineTest {};

TEST(CommonText, BigNumberString) {
    struct Case { const char* number; const char* text; };
    // Up to four digits the number stays plain; from 10000 on, four digits are kept and the rest
    // is cut, not rounded: 123456 gives 123.4K, where rounding would give 123.5K.
    for (const Case& c : {Case{"0", "0"}, Case{"999", "999"}, Case{"1000", "1000"}, Case{"1234", "1234"},
                          Case{"10000", "10.00K"}, Case{"12345", "12.34K"}, Case{"123456", "123.4K"},
                          Case{"1234567", "1.234M"}, Case{"1234567890", "1.234B"}, Case{"1234567890123", "1.234T"},
                          Case{"1234567890123456", "1.234Q"}, Case{"1234567890123456789", "1.234aa"},
                          Case{"123456789012345678901", "123.4aa"}, Case{"1234567890123456789012", "1.234bb"}}) {
        EXPECT_EQ(Common::BigNumberString(mpq_class(c.number)), c.text) << c.number;
    }
}

TEST(CommonText, LetterSuffixesRunThroughTheBands) {
    // Builds a number with one leading digit and g groups of three behind it. For g = 6 that is 19
    // digits, the length at which the table above first shows "aa".
    auto suffixForGroups = [](int g) { return Common::BigNumberDigit(std::string(g * 3 + 1, '1')); };
    EXPECT_EQ(suffixForGroups(6), "aa");
    EXPECT_EQ(suffixForGroups(6 + 25), "zz");
    // A casing lasts for 26 letters, then one more letter turns capital. Two letters have three
    // casings, so they cover 3 * 26 = 78 groups before "aaa" begins.
    EXPECT_EQ(suffixForGroups(6 + 26), "Aa");
    EXPECT_EQ(suffixForGroups(6 + 52), "AA");
    EXPECT_EQ(suffixForGroups(6 + 77), "ZZ");
    EXPECT_EQ(suffixForGroups(6 + 78), "aaa");
    EXPECT_EQ(suffixForGroups(6 + 78 + 26 * 3), "AAA");
    // Three letters have four casings, 4 * 26 = 104 groups, so four letters begin at 78 + 104 =
    // 182.
    EXPECT_EQ(suffixForGroups(6 + 182), "aaaa");
    EXPECT_EQ(Common::BigNumberFix("0.0"), "0");
}

TEST(CommonText, PercentOfFractionsIsTruncatedToTwoDecimals) {
    EXPECT_EQ(Common::BigFloatToFloatPercent(mpq_class(0)), 0.0f);
    // The result is a fraction, not a number out of 100, and anything above the whole is capped at
    // 1.
    EXPECT_EQ(Common::BigFloatToFloatPercent(mpq_class(3, 2)), 1.0f);
    EXPECT_FLOAT_EQ(Common::BigFloatToFloatPercent(mpq_class(1234, 10000)), 0.12f);
    EXPECT_FLOAT_EQ(Common::BigFloatToFloatPercent(mpq_class(2, 3)), 0.66f);
}

TEST(CommonText, ClockTexts) {
    struct Case { int seconds; const char* clock; const char* hms; };
    // The clock text pads hours to no width, while the other form keeps only the two largest
    // units: 3725 s is 1 h 2 min 5 s, shown as 1:02:05 and as 01h:02m without the seconds.
    for (const Case& c : {Case{0, "00:00", "00s"}, Case{5, "00:05", "05s"}, Case{65, "01:05", "01m:05s"},
                          Case{125, "02:05", "02m:05s"}, Case{3600, "1:00:00", "01h:00m"},
                          Case{3725, "1:02:05", "01h:02m"}, Case{36000, "10:00:00", "10h:00m"}}) {
        EXPECT_EQ(Common::TimeString(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(Common::TimeStringHMS(c.seconds), c.hms) << c.seconds;
    }
}

TEST(CommonNumbers, ClampsAndRanges) {
    EXPECT_EQ(Common::CheckValid_Int(5, 10, 3), 3);  // the upper bound is applied last
    EXPECT_EQ(Common::CheckValid_Int(-4, 0, 9), 0);
    EXPECT_FLOAT_EQ(Common::CheckValid_Float(2.5f, 0, 1), 1.0f);
    EXPECT_TRUE(Common::InRangeEqual(1, 1, 2));
    EXPECT_FALSE(Common::InRangeNoEqual(1, 1, 2));
    EXPECT_TRUE(Common::IsFlagTrue(0b1011, 0b0011));
    // Every bit of the mask must be set; 1001 has only one of the two bits in 0011.
    EXPECT_FALSE(Common::IsFlagTrue(0b1001, 0b0011));
    // Depth is left out: x and y alone give the 3-4-5 triangle, although z differs by 12.
    EXPECT_FLOAT_EQ(Common::Distance({0, 0, 5}, {3, 4, -7}), 5.0f);
}

TEST(CommonColours, HexTextBothWaysAndBadText) {
    EXPECT_EQ(Common::HexToColor("FFFFFF"), engine::Color(1, 1, 1, 1));
    const engine::Color half = Common::HexToColor("00000080");
    EXPECT_FLOAT_EQ(half.a, 128.0f / 255.0f);
    EXPECT_EQ(half.r, 0.0f);
    EXPECT_EQ(Common::ColorToHex(Common::HexToColor("FB002FCC")), "FB002FCC");
    EXPECT_EQ(Common::SetColorAlpha(engine::Color::White(), 0.25f).a, 0.25f);
}

TEST_F(CommonTest, UnreadableHexTextLogsAndGivesWhite) {
    EXPECT_EQ(Common::HexToColor("#FFF"), engine::Color::White());
    EXPECT_EQ(Common::HexToColor("GG0000"), engine::Color::White());
    EXPECT_EQ(Log().Count("HexToColor: 'GG0000' is not a colour (RRGGBB or RRGGBBAA)"), 1);
}

TEST(CommonGeometry, BezierListLeavesOutTheStartAndEndsOnTheEnd) {
    const engine::Vec3 p0{0, 0, 0}, p1{1, 2, 0}, p2{2, 0, 0};
    // Four segments put the points at t = 0.25, 0.5, 0.75 and 1, so the last one must be exactly
    // p2.
    const auto points = Common::GetBeizerList(p0, p1, p2, 4);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points.back(), p2);
    EXPECT_FLOAT_EQ(points[1].y, 1.0f);  // t = 0.5: 2 * 0.5 * 0.5 * 2
    EXPECT_TRUE(Common::GetBeizerList(p0, p1, p2, 0).empty());
    // In this overload the second argument reaches from the centre to each side: x is 1 - 2 and 1
    // + 2, y is 1 + 3 and 1 - 3.
    const ColliderPoint box = Common::MathColliderPoint({1, 1, 0}, {2, 3});
    EXPECT_EQ(box.LeftUp, engine::Vec3(-1, 4, 0));
    EXPECT_EQ(box.RightDown, engine::Vec3(3, -2, 0));
}

TEST_F(CommonTest, FloatDrawsAreRoundedToHundredths) {
    EXPECT_EQ(Common::GetRandom(1.0f, 1.0f), 1.0f);
    for (int i = 0; i < 500; ++i) {
        const float v = Common::GetRandom(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const double hundredths = v * 100.0;
        // Most hundredths have no exact float, so a small error is allowed; it is far below the
        // gap an unrounded draw would usually show.
        ASSERT_NEAR(hundredths, std::round(hundredths), 1e-3) << v;
    }
}

TEST_F(CommonTest, WeightedChoiceFollowsTheWeights) {
    engine::OrderedMap<std::string, int32_t> even, skewed, empty;
    even.Insert("A", 50);
    even.Insert("B", 50);
    skewed.Insert("A", 0);
    skewed.Insert("B", 10);
    std::map<std::string, int> seen;
    for (int i = 0; i < 4000; ++i) {
        ++seen[Common::GetSystemRandomElement(even)];
        ASSERT_EQ(Common::GetSystemRandomElement(skewed), "B");
    }
    // With even weights the standard deviation over 4000 draws is about 32, so a margin of 200
    // practically never fails by chance.
    EXPECT_NEAR(seen["A"], 2000, 200);
    EXPECT_NEAR(seen["B"], 2000, 200);
    EXPECT_EQ(Common::GetSystemRandomElement(empty), "");

    // Weights whose sum passes the integer range give the default, said in the log, not a wrapped draw.
    engine::OrderedMap<std::string, int32_t> huge;
    // Twice 2147483647 is 4294967294, so the sum has to be held in a type wider than the weights.
    huge.Insert("A", INT32_MAX);
    huge.Insert("B", INT32_MAX);
    EXPECT_EQ(Common::GetSystemRandomElement(huge), "");
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error,
                               "Weights adding up to 4294967294 are beyond the random range; the default is used"));
}

TEST_F(CommonTest, TheWeightedChoiceDoesNotShiftTheGameSequence) {
    engine::OrderedMap<std::string, int32_t> even;
    even.Insert("A", 1);
    even.Insert("B", 1);
    engine::Random reference(1);  // the fixture's engine seed
    Common::GetSystemRandomElement(even);
    // The reference has drawn nothing yet, so both sides compare a first draw. Had the weighted
    // choice taken a number from the game's sequence, the left side would already be at its
    // second.
    EXPECT_EQ(Common::GetRandom(0, 1'000'000), reference.Range(0, 1'000'000));
}

TEST_F(CommonTest, DelayRunsOnceInGameTimeAndCanBeCancelled) {
    int runs = 0, cancelledRuns = 0;
    // The returned handle is dropped at once and the action still runs, so letting go of it does
    // not cancel the delay; Dispose does.
    Common::Delay(0.5f, [&] { ++runs; });
    engine::Disposable cancelled = Common::Delay(0.5f, [&] { ++cancelledRuns; });
    cancelled.Dispose();
    Common::Delay(0.1f, nullptr);  // an empty action is fine
    E().time().SetTimeScale(0);
    // Sixty frames are about one second, twice the delay, so a delay counting unscaled time would
    // have run by now.
    Frames(60);
    EXPECT_EQ(runs, 0);  // game time stands still
    E().time().SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(runs, 1);
    Frames(60);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(cancelledRuns, 0);
}

TEST_F(CommonTest, RandomSortKeepsEveryElementAndReachesOtherOrders) {
    const std::vector<int> original = {1, 2, 3, 4, 5, 6};
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 50; ++i) {
        std::vector<int> list = original;
        Common::RandomSort(list);
        // The shuffled order must be stored before the sort below, which undoes it to show that no
        // element was lost or doubled.
        orders.insert(list);
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, original);
    }
    // 720 orders are possible; 50 shuffles landing on fewer than 20 of them means no real shuffle.
    EXPECT_GE(orders.size(), 20u);
}

}  // namespace
