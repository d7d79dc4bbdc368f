// Screen-ratio classes for the screens the game meets, the layout record, observers, log lines.
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/ui/DpiSystem.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

// Sets a screen size on the headless platform, lets DpiSystem pick the ratio class for it, and
// checks the layout record that class selects. Classify is tested as a plain function of width and
// height. The other tests go through SetDPI, which stores the class, after which GetDpiValue,
// Register and Notify all hand out the record of that class. Tests that need a particular class
// therefore set the screen and call SetDPI before they register an observer.
class DpiTest : public testsupport::EngineTest {
protected:
    void Screen(float w, float h) {
        static_cast<engine::HeadlessPlatform&>(E().platform()).SetScreenSize({w, h});
    }
};

// Keeps only the camera size of each record. That tells the tall classes apart, but 4:3, 16:10 and
// 16:9 all share 9.6.
struct Recorder : IDpiObserver {
    void UpdateDPI(sDpiValue v) override { seen.push_back(v.CameraSize); }
    std::vector<float> seen;
};

TEST_F(DpiTest, ScreensFallIntoTheirClasses) {
    struct Case {
        float w, h;
        eDPI dpi;
        float x;  // 0: not checked
    };
    // The last column is height / width times 100, rounded: 1920 / 1080 = 1.778 gives 178. Screens
    // that match no class exactly still get one: 1668 x 2388 gives 143 and counts as 16:10, and a
    // landscape 1920 x 1080 gives 56 and lands in 4:3.
    const Case cases[] = {
        {1080, 1920, eDPI::DPI_16_9, 178},   {1200, 1920, eDPI::DPI_16_10, 160},
        {1536, 2048, eDPI::DPI_4_3, 133},    {1080, 2160, eDPI::DPI_18_9, 200},
        {1080, 2280, eDPI::DPI_195_90, 0},   {1080, 2340, eDPI::DPI_195_90, 217},
        {1080, 2400, eDPI::DPI_195_90, 222}, {1080, 2520, eDPI::DPI_21_9, 233},
        {1668, 2388, eDPI::DPI_16_10, 143},  {1920, 1080, eDPI::DPI_4_3, 56},
        {720, 1280, eDPI::DPI_16_9, 178},    {1440, 3200, eDPI::DPI_195_90, 222},
        {1080, 2640, eDPI::DPI_21_9, 244},   {1000, 1781, eDPI::DPI_16_9, 178},
        // Exact halves round to even: 1.625 -> 162, 1.875 -> 188, 1.125 -> 112.
        {800, 1300, eDPI::DPI_16_9, 162},    {800, 1500, eDPI::DPI_18_9, 188},
        {800, 900, eDPI::DPI_4_3, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // Starts at a value no ratio can give, so a Classify that left it unwritten would show.
        float x = -1;
        EXPECT_EQ(DpiSystem::Classify(c.w, c.h, &x), c.dpi);
        if (c.x != 0) {
            EXPECT_EQ(x, c.x);
        }
    }
    float x = 0;
    DpiSystem::Classify(1080, 2280, &x);
    // 2280 / 1080 = 2.111, so 211. The table row for this screen carries 0 and skips the check,
    // which is made here with a tolerance.
    EXPECT_NEAR(x, 211, 0.001);
}

TEST_F(DpiTest, SetDpiStoresTheClassAndLogsFiveLines) {
    EXPECT_EQ(static_cast<int>(DpiSystem::NowDPI()), 0);
    Screen(1080, 2340);
    Log().lines.clear();
    DpiSystem::SetDPI();
    EXPECT_EQ(DpiSystem::NowDPI(), eDPI::DPI_195_90);
    const std::string rule(44, '=');
    const engine::ScreenRect safe = E().Service<engine::Device>().SafeArea();
    ASSERT_EQ(Log().lines.size(), 5u);
    EXPECT_EQ(Log().lines[0].text, rule);
    // Height comes before width in both size lines, the opposite of the order in which the test
    // sets the screen.
    EXPECT_EQ(Log().lines[1].text, fmt::format("safeArea: {0} : {1}", safe.height, safe.width));
    EXPECT_EQ(Log().lines[2].text, "normal: 2340 : 1080");
    EXPECT_EQ(Log().lines[3].text, "217, @dpi = DPI_195_90");
    EXPECT_EQ(Log().lines[4].text, rule);

    const sDpiValue v = DpiSystem::GetDpiValue();
    EXPECT_EQ(v.CameraSize, 11.7f);
    EXPECT_EQ(v.Resolutions.x, 1080);
    EXPECT_EQ(v.Resolutions.y, 2340);
    EXPECT_EQ(v.TapAreaSize, 1.25f);
    EXPECT_EQ(v.TableSize, 1.19f);
    EXPECT_EQ(v.TablePos.y, -7);
    EXPECT_EQ(v.ItemScrollViewSize.y, 1300);
    EXPECT_EQ(v.ItemScrollViewPos.y, -100);
}

TEST_F(DpiTest, TableHoldsEveryClassInOrder) {
    const auto& values = DpiSystem::DpiValues();
    ASSERT_EQ(values.Size(), 6u);
    const eDPI order[] = {eDPI::DPI_4_3,  eDPI::DPI_16_10,  eDPI::DPI_16_9,
                          eDPI::DPI_18_9, eDPI::DPI_195_90, eDPI::DPI_21_9};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(values.At(i).first, order[i]);
    EXPECT_EQ(values.Find(eDPI::DPI_21_9)->Resolutions.y, 2686);
    EXPECT_EQ(values.Find(eDPI::DPI_4_3)->Resolutions.x, 1440);
}

TEST_F(DpiTest, ObserversGetTheRecordOnceOnRegisterAndInOrderOnNotify) {
    Screen(1080, 1920);
    DpiSystem::SetDPI();
    Recorder a, b;
    DpiSystem& dpi = DpiSystem::Instance();
    dpi.Register(&a);
    dpi.Register(&a);
    // Registering hands over the current record at once. The second registration of the same
    // observer is ignored and sends nothing.
    EXPECT_EQ(a.seen, (std::vector<float>{9.6f}));
    dpi.Register(&b);
    std::vector<const Recorder*> order;
    // Both observers receive the same record, so values cannot show the order of the calls. Each
    // tracer writes down which recorder it stands for instead.
    struct Tracer : IDpiObserver {
        Tracer(std::vector<const Recorder*>& o, const Recorder* r) : order(o), who(r) {}
        void UpdateDPI(sDpiValue) override { order.push_back(who); }
        std::vector<const Recorder*>& order;
        const Recorder* who;
    } ta(order, &a), tb(order, &b);
    // Registered against the order of declaration, so the expected {b, a} can come only from the
    // order of registration.
    dpi.Register(&tb);
    dpi.Register(&ta);
    // Each registration has already called its tracer once, and those entries must not count as
    // part of the Notify.
    order.clear();
    dpi.Notify();
    EXPECT_EQ(order, (std::vector<const Recorder*>{&b, &a}));
    EXPECT_EQ(a.seen.size(), 2u);
    dpi.UnRegister(&a);
    dpi.Notify();
    EXPECT_EQ(a.seen.size(), 2u);
    // One record from Register and one from each of the two Notify calls. Observer a stays at two
    // because it left before the second.
    EXPECT_EQ(b.seen.size(), 3u);
}

TEST_F(DpiTest, DelayInitNotifiesOnceTheGameSceneIsLoading) {
    Screen(1080, 2160);
    DpiSystem::SetDPI();
    Recorder r;
    DpiSystem::Instance().Register(&r);
    auto routine = DpiSystem::Instance().DelayInit();
    Frames(3);
    // Only the record from Register so far: the routine waits for as long as the loading flag is
    // off.
    EXPECT_EQ(r.seen.size(), 1u);
    PlayerPrefsSystem::SetIsLoading(true);
    Frames(2);
    EXPECT_EQ(r.seen, (std::vector<float>{11.5f, 11.5f}));
}

TEST_F(DpiTest, RecordBeforeAnyClassIsTheReferenceLayout) {
    // With no SetDPI call there is no class to look up, so the record falls back to a height of
    // 1920 and an error is logged.
    EXPECT_EQ(DpiSystem::GetDpiValue().Resolutions.y, 1920);
    EXPECT_EQ(Log().lines.back().level, engine::LogLevel::Error);
}

}  // namespace
