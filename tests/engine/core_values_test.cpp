// Value types: random ranges, exact decimals, local date-times.
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Decimal.h"
#include "engine/core/Random.h"
#include "engine/core/Rational.h"

using namespace engine;

// Pins down the edge behaviour of the value types: which bounds a random range includes, how
// decimals and rationals round and print, and which date-time texts are accepted. The tests need
// no engine and share no state. Random generators get fixed seeds, so each run draws the same
// numbers.
TEST(RandomTest, IntegerRangeExcludesTheUpperBoundFloatRangeIncludesBoth) {
    Random r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawMin |= v == 3;
        sawMaxMinusOne |= v == 5;
        const float f = r.Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(r.Range(4, 4), 4);
    // A reversed or empty integer range gives back its first argument.
    EXPECT_EQ(r.Range(9, 2), 9);
    EXPECT_EQ(r.Range(1.0f, 1.0f), 1.0f);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // Drawn once and kept, so all three generators advance by one draw a turn and stay in
        // step.
        const int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // Single draws may coincide between seeds, so one difference in a hundred is enough.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(DecimalTest, FloatsConvertToSevenSignificantDigits) {
    struct Case { float in; const char* out; };
    // A float holds 0.02 as roughly 0.01999999955; rounding to seven significant digits brings
    // back 0.02.
    for (const Case& c : {Case{0.02f, "0.02"}, Case{50.0f, "50"}, Case{0.1f, "0.1"}, Case{1.0f / 3.0f, "0.3333333"},
                          Case{-2.5f, "-2.5"}, Case{123456.7f, "123456.7"}, Case{0.0f, "0"}}) {
        EXPECT_EQ(Decimal::FromFloat(c.in).ToString(), c.out) << c.in;
    }
}

TEST(DecimalTest, RepeatedSubtractionIsExact) {
    Decimal remain = Decimal::FromInt(1);
    const Decimal step = Decimal::FromFloat(0.02f);
    int ticks = 0;
    // 50 steps of 0.02 make exactly 1. Any remainder left above zero would cost a 51st turn.
    while (remain > Decimal()) {
        remain -= step;
        ++ticks;
    }
    EXPECT_EQ(ticks, 50);
    EXPECT_EQ(remain, Decimal());
}

TEST(DecimalTest, DivisionIsExactOrRoundedAtTheTwentyEighthPlace) {
    EXPECT_EQ((Decimal::FromInt(1) / Decimal::FromInt(4)).ToString(), "0.25");
    EXPECT_EQ((Decimal::FromInt(50) / Decimal::FromInt(50)).ToString(), "1");
    EXPECT_EQ((Decimal::FromInt(1) / Decimal::FromInt(3)).ToString(), "0.3333333333333333333333333333");
    // The 28th digit is rounded up to 7 here, while the third above keeps its 3.
    EXPECT_EQ((Decimal::FromInt(2) / Decimal::FromInt(3)).ToString(), "0.6666666666666666666666666667");
    EXPECT_EQ((*Decimal::Parse("49.98") / Decimal::FromInt(50)).ToString(), "0.9996");
    EXPECT_THROW(Decimal::FromInt(1) / Decimal(), std::domain_error);
}

TEST(DecimalTest, ParseAcceptsPlainDecimalsOnly) {
    // The trailing zero survives, so the text comes back with the places it was written with.
    EXPECT_EQ(Decimal::Parse("-12.50")->ToString(), "-12.50");
    for (const char* bad : {"", "-", "1.2.3", "1e5", "abc", " 1"}) EXPECT_FALSE(Decimal::Parse(bad)) << bad;
}

TEST(RationalTest, DecimalTextOfWholeNumbersAndFractions) {
    EXPECT_EQ(DecimalText(mpq_class(0)), "0");
    EXPECT_EQ(DecimalText(mpq_class("12345678901234567890")), "12345678901234567890");
    EXPECT_EQ(DecimalText(mpq_class(1, 8)), "0.125");
    // The second argument limits the digits after the point, which a fraction without a finite
    // decimal form needs.
    EXPECT_EQ(DecimalText(mpq_class(1, 3), 4), "0.3333");
    EXPECT_EQ(RoundToWhole(mpq_class(27, 10)), 3);
    EXPECT_EQ(RoundToWhole(mpq_class(5, 2)), 3);
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(RoundToWhole(mpq_class(-5, 2)), -3);
}

TEST(DateTimeTest, IsoTextDropsAZeroFractionAndTrailingZeros) {
    DateTime t{2026, 12, 23, 9, 5, 7, 0, 8 * 60};
    EXPECT_EQ(t.ToIso8601(), "2026-12-23T09:05:07+08:00");
    // A tick is a ten-millionth of a second, so 1,250,000 of them print as .125 with the zeros
    // behind it dropped.
    t.ticks = 1'250'000;
    // The sign covers hours and minutes together: -330 minutes print as -05:30.
    t.offsetMinutes = -(5 * 60 + 30);
    EXPECT_EQ(t.ToIso8601(), "2026-12-23T09:05:07.125-05:30");
    EXPECT_EQ(DateTime::ParseIso8601(t.ToIso8601()), t);
}

TEST(DateTimeTest, ParsingRejectsWhatIsNotADateTime) {
    // In turn: nothing, no time, month 13, an offset without its colon, a point without digits,
    // and plain words.
    for (const char* bad : {"", "2026-12-23", "2026-13-01T00:00:00+00:00", "2026-12-23T09:05:07+0800",
                            "2026-12-23T09:05:07.+08:00", "garbage"}) {
        EXPECT_FALSE(DateTime::ParseIso8601(bad)) << bad;
    }
    EXPECT_TRUE(DateTime::ParseIso8601("2026-12-23T09:05:07Z"));
}

TEST(DateTimeTest, UnixRoundTripInTheLocalZone) {
    const double unix = 1'798'000'000.5;
    const DateTime t = DateTime::FromUnix(unix);
    // Doubles of this size lie about 2.4e-7 apart, so the tolerance allows a few steps of
    // rounding.
    EXPECT_NEAR(t.ToUnix(), unix, 1e-6);
    EXPECT_NEAR(t.AddSeconds(24 * 3600).ToUnix(), unix + 24 * 3600, 1e-6);
}
