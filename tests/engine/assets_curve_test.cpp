// Easing curves: cubic Hermite between keys, held outside them, read from a data asset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "assets_fixture.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/CurveFields.h"

namespace {

using namespace engine;

// Compares Hermite curves with values worked out by hand, first built from keys in code, then read
// from a data asset's JSON. Keys in code are listed as time, value, in-slope and out-slope. In the
// second test the asset loads even with faulty curves in it, as a curve is only decoded when
// ReadAnimationCurve gets its field, and faults then go to the log.
TEST(AssetsCurve, EvaluatesTheHermiteSplineAndHoldsTheEnds) {
    const AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
    const AnimationCurve linear({{0, 0, 1, 1}, {1, 1, 1, 1}});
    // Over two seconds with an out-slope of 2 and an in-slope of 0: the segment's length
    // scales the tangents (h10 * dt * 2 at s = 0.5 is 0.5 above the mid value 2).
    const AnimationCurve wide({{0, 0, 0, 2}, {2, 4, 0, 0}});
    // The same keys as `flat` in reverse: the curve has to order them by time to give the same
    // 0.15625 at 0.25.
    const AnimationCurve unsorted({{1, 1, 0, 0}, {0, 0, 0, 0}});
    struct Case {
        const AnimationCurve* curve;
        float t, want;
    } cases[] = {
        {&flat, 0.5f, 0.5f},  {&flat, 0.25f, 0.15625f}, {&flat, -1, 0}, {&flat, 0, 0}, {&flat, 1, 1}, {&flat, 7, 1},
        {&linear, 0.3f, 0.3f}, {&linear, 0.9f, 0.9f},
        {&wide, 1, 2.5f},     {&wide, 2, 4},
        {&unsorted, 0.25f, 0.15625f},
    };
    // With flat slopes the segment is 3s² - 2s³, so s = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.want, 1e-5) << "t=" << c.t;

    const AnimationCurve three({{0, 0, 0, 0}, {1, 10, 0, 0}, {2, 0, 0, 0}});
    EXPECT_NEAR(three.Evaluate(1), 10, 1e-5);
    // Halfway from 10 down to 0 with flat slopes gives 5, which shows that the second segment is
    // used.
    EXPECT_NEAR(three.Evaluate(1.5f), 5, 1e-5);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(AnimationCurve({{0, 3, 0, inf}, {1, 9, 0, 0}}).Evaluate(0.99f), 3);  // a step
    // NaN fails every ordered comparison, so it needs a defined result rather than a search for
    // its segment.
    EXPECT_EQ(flat.Evaluate(std::nanf("")), 0);
}

class AssetsCurveAsset : public testsupport::ContentTest {};

TEST_F(AssetsCurveAsset, ReadsFromTheFieldsOfADataAsset) {
    // The later key comes first and has no tangents, so both sorting and the default slope of 0
    // are exercised.
    AddAsset("ScriptableObject/AnimationCurve.asset", R"({"type": "AnimationCurve", "fields": {
        "PopupScale": {"keys": [{"time": 1, "value": 1}, {"time": 0, "value": 0, "outTangent": 1, "inTangent": 1}]},
        "Empty": {"keys": []},
        "Broken": {"keys": [{"time": 0}, 3]}}})");
    auto task = Store().Load<DataAsset>("Assets/AddressableAssets/ScriptableObject/AnimationCurve.asset");
    Await(task);
    const FieldReader& fields = task.Result()->Fields();
    const AnimationCurve popup = ReadAnimationCurve(*fields.Object("PopupScale"));
    ASSERT_EQ(popup.Keys().size(), 2u);
    EXPECT_EQ(popup.Keys()[0].time, 0);
    EXPECT_EQ(popup.Keys()[0].outTangent, 1);
    // At s = 0.5 the smooth step gives 0.5 and h10 is 0.125 - 0.5 + 0.5 = 0.125.
    EXPECT_NEAR(popup.Evaluate(0.5f), 0.5f + 0.125f, 1e-5);  // h10 * 1 on top of the smooth step
    EXPECT_FALSE(LoggedError("PopupScale"));

    EXPECT_TRUE(ReadAnimationCurve(*fields.Object("Empty")).Empty());
    EXPECT_TRUE(LoggedError("ScriptableObject/AnimationCurve.asset: /fields/Empty: the curve has no keys"));
    const AnimationCurve broken = ReadAnimationCurve(*fields.Object("Broken"));
    // One of the two entries is kept: the bare 3 is no object and cannot become a key. Each fault
    // is logged under its own index.
    EXPECT_EQ(broken.Keys().size(), 1u);
    EXPECT_TRUE(LoggedError("/fields/Broken/keys/0: a curve key needs 'time' and 'value'"));
    EXPECT_TRUE(LoggedError("/fields/Broken/keys/1: should be an object"));
}

}  // namespace
