// Scoring's notifications and the tap area: pointer presses through the event system, the space
// bar as a finger, the back key never, and the hold check that sets the cat back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "play_Fixture.h"

using namespace sudsy;

namespace {

struct Recorder final : Scoring::iScoreObserver, TapArea::iTapAreaObserve {
    std::vector<std::string> seen;
    void NotifiedScore(int32_t s) override { seen.push_back("score " + std::to_string(s)); }
    void NotifiedBlood(int32_t b) override { seen.push_back("blood " + std::to_string(b)); }
    void Tap() override { seen.push_back("tap"); }
    void UnTap() override { seen.push_back("untap"); }
};

TEST(ScoringTest, ObserversHearEveryChangeInOrderAndANewOneOnlyTheScore) {
    Scoring s;
    Recorder a, b;
    s.AddScore(4);
    s.Register(&a);
    s.Register(&a);  // once only
    s.Register(&b);
    s.SetBloodValue(5);
    s.MinusBlood(20);
    s.AddScore(0);
    s.UnRegister(&a);
    s.ResetBlood();
    EXPECT_EQ(a.seen, (std::vector<std::string>{"score 4", "blood -15", "score 4"}));
    EXPECT_EQ(b.seen, (std::vector<std::string>{"score 4", "blood -15", "score 4", "blood 100"}));
    EXPECT_EQ(s.Blood(), 100);
}

class TapAreaTest : public playtest::PlayTest {
public:
    TapAreaTest() {
        engine::Node::Create("Main Camera")->AddComponent<engine::Camera>().GetNode().SetLocalPosition({0, 0, -10});
        tap->GetNode().AddComponent<engine::BoxCollider2D>().SetSize({10.8f, 15});
        tap->SetStageManager(stage.get());
        tap->Register(&rec);
        Frames(1);
    }
    void Inject(engine::PlatformEvent e) {
        dynamic_cast<engine::HeadlessPlatform&>(E().platform()).Inject(e);
        Frames(1);
    }
    void Key(engine::Key k, bool down) {
        engine::PlatformEvent e{};
        e.type = down ? engine::PlatformEvent::Type::KeyDown : engine::PlatformEvent::Type::KeyUp;
        e.key = k;
        Inject(e);
    }
    void Pointer(bool down, engine::Vec2 at) {
        engine::PlatformEvent e{};
        e.type = down ? engine::PlatformEvent::Type::PointerDown : engine::PlatformEvent::Type::PointerUp;
        e.position = at;
        Inject(e);
    }
    Recorder rec;
};

TEST_F(TapAreaTest, PointerAndSpaceBarPressAndReleaseTheBackKeyNever) {
    Pointer(true, {540, 1500});
    EXPECT_TRUE(tap->IsClick());
    Pointer(false, {540, 1500});
    Key(engine::Key::Space, true);
    EXPECT_TRUE(tap->IsClick()) << "held like a finger";
    Frames(3);
    Key(engine::Key::Space, false);
    EXPECT_FALSE(tap->IsClick());
    Key(engine::Key::Escape, true);
    Key(engine::Key::Escape, false);
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"tap", "untap", "tap", "untap"}));
    EXPECT_FALSE(tap->IsClick());
}

TEST_F(TapAreaTest, AHeldPressSetsTheCatBackOnceItIsOlderThanTheCatDelay) {
    struct Case {
        double hold;
        bool setBack;
    };
    for (const Case c : {Case{0.3, false}, Case{0.5, true}, Case{1.0, true}}) {
        SCOPED_TRACE(c.hold);
        cat->ResetCatAllBool();
        Show(AnimeClipName::Hit, 1);
        tap->Press();
        cat->Struggle();  // what the play state does on the tap
        ASSERT_TRUE(cat->IsTap());
        const double start = Now();
        // The cat's own return is CATDELAYTIME after the press; the hold check gets there on the
        // same frame, and keeps the cat calm for as long as the press is held after that.
        FramesUntil([&] { return Now() - start >= c.hold - 1e-6; }, 120);
        EXPECT_EQ(!cat->IsTap(), c.setBack);
        if (c.setBack) {
            cat->ChangeCat();  // a struggle while the old press is still held
            Frames(1);
            EXPECT_FALSE(cat->IsTap()) << "held past the delay: set back on every frame";
        }
        tap->Release();
        RunFor(0.6);
    }
}

TEST_F(TapAreaTest, APressWithNoObserverIsStillRecorded) {
    tap->UnRegister(&rec);
    RunFor(0.2);
    tap->Press();
    EXPECT_TRUE(tap->IsClick());
    EXPECT_NEAR(tap->ClickTime(), Now(), 1e-6);
    EXPECT_TRUE(rec.seen.empty());
}

}  // namespace
