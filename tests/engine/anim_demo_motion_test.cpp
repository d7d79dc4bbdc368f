// The demo's motion: the cat's controller, the hand's tweened strike and its trigger contact,
// the click that makes the cat jump with a burst of bubbles.
#include "support/TempFolder.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Demo.h"
#include "app/DemoMotion.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;

// The tests build the real demo scene from the content folder and run it frame by frame, watching
// it through the cat's splash signal, the animator, the particle count and the log. The
// constructor sets the data folder before it builds the scene, and the screenshot test later finds
// its picture there; the destructor removes the folder. Waiting is done with FramesUntil and a
// limit in frames, so a motion that never comes fails the test and does not hang it.
class DemoMotionTest : public testsupport::EngineTest {
protected:
    DemoMotionTest() {
        folder_ = testsupport::ProcessTempFolder("anim_demo");
        std::filesystem::create_directories(folder_);
        E().Service<Device>().SetDataFolder(folder_);
        demo_ = sudsy::app::BuildDemo(E(), std::filesystem::path(SUDSY_SOURCE_DIR) / "content");
        rig_ = demo_.world->Find("CatRig");
    }
    ~DemoMotionTest() override { std::filesystem::remove_all(folder_); }
    // A missing rig gives null, so the first test can report it as a failed check.
    Animator* CatAnimator() const { return rig_ ? rig_->GetComponent<Animator>() : nullptr; }

    std::filesystem::path folder_;
    sudsy::app::DemoScene demo_;
    Node* rig_ = nullptr;
};

TEST_F(DemoMotionTest, TheHandStrikesTheCatWhichGlowsWhileTouched) {
    ASSERT_NE(CatAnimator(), nullptr);
    EXPECT_EQ(E().log().ErrorCount(), 0);
    auto* cat = rig_->Find("Cat")->GetComponent<sudsy::app::DemoCat>();
    int splashes = 0;
    cat->splash.Add([&] { ++splashes; });
    ASSERT_TRUE(FramesUntil([&] { return splashes == 1; }, 4 * 60));
    EXPECT_TRUE(Log().Contains(LogLevel::Info, "Demo: splash"));
    Frames(1);
    EXPECT_EQ(CatAnimator()->GetLayerWeight(1), 1);
    // The glow has to end within 120 frames, and the splash count is still 1 afterwards: one
    // strike gives one contact, not one for each frame of touching.
    ASSERT_TRUE(FramesUntil([&] { return CatAnimator()->GetLayerWeight(1) == 0; }, 2 * 60));
    EXPECT_EQ(splashes, 1);
    ASSERT_TRUE(FramesUntil([&] { return splashes == 2; }, 4 * 60));  // and again, every few seconds
}

TEST_F(DemoMotionTest, AClickMakesTheCatJumpWithBubbles) {
    Frames(2);
    ASSERT_TRUE(CatAnimator()->IsName(0, "Idle"));
    ASSERT_TRUE(E().Service<EventSystem>().ClickNode("World/CatRig/Cat"));
    // The log line and the bubbles are there right after the click, but the state name changes
    // only with an update, so Jump is checked one frame later.
    EXPECT_TRUE(Log().Contains(LogLevel::Info, "Demo: the cat jumps"));
    auto* bubbles = rig_->Find("Bubbles")->GetComponent<ParticleSystem>();
    EXPECT_GT(bubbles->ParticleCount(), 0u);
    Frames(1);
    EXPECT_TRUE(CatAnimator()->IsName(0, "Jump"));
    // The height is read 13 frames after the click. A change to the length or shape of the jump
    // clip can move the cat below 0.5 at that moment.
    Frames(12);
    EXPECT_GT(rig_->Find("Cat")->LocalPosition().y, 0.5f);  // in the air
    ASSERT_TRUE(FramesUntil([&] { return CatAnimator()->IsName(0, "Idle"); }, 60));
    Frames(30);  // the landing cleared the jump: it stays on the ground
    EXPECT_TRUE(CatAnimator()->IsName(0, "Idle"));
    EXPECT_EQ(rig_->Find("Cat")->LocalPosition().y, 0);
    ASSERT_TRUE(FramesUntil([&] { return bubbles->ParticleCount() == 0; }, 90));
    EXPECT_EQ(E().log().ErrorCount(), 0);
}

TEST_F(DemoMotionTest, ScreenshotMidStrike) {
    auto* cat = rig_->Find("Cat")->GetComponent<sudsy::app::DemoCat>();
    bool struck = false;
    cat->splash.Add([&] { struck = true; });
    ASSERT_TRUE(FramesUntil([&] { return struck; }, 4 * 60));
    E().Service<EventSystem>().ClickNode("World/CatRig/Cat");
    // Eight frames after the click the cat should be off the ground, so the picture shows strike
    // and jump together.
    Frames(8);
    E().Service<Renderer>().RequestScreenshot("strike.png");
    // The request alone writes nothing that the test relies on; the frame after it has to run
    // before the file is looked for.
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "strike.png"));
}

}  // namespace
