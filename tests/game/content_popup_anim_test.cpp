// The popups' animations through the real content: the start transition covers the screen with
// soap bubbles and clears it again before the popup closes, the revive offer pops in with its
// buttons, the rate popup's stars fill one after another, and the result's light turns.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data_TestStores.h"
#include "engine/anim/AnimationAssetKinds.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/GameComponents.h"
#include "game/assets/ResourceStation.h"
#include "support/EngineFixture.h"
#include "support/RenderFixture.h"

using namespace sudsy;

namespace {

// Loads popup prefabs from the built content under one canvas, plays a state on their animators,
// and checks node scales, rotations or rendered pixels after a set number of frames. The fixture
// prepares the services and the canvas; Run steps frames until a load is done, and Animate uses it
// to fetch a controller by its path under kUI. Elapsed time is counted in frames, sixty to a
// second, so the frames each test steps must add up to the moment it wants to look at.
const std::string kUI = "Assets/AddressableAssets/Animation/UI/";

class PopupAnimTest : public testsupport::EngineTest {
protected:
    // Components and asset kinds are registered before a test loads anything, because prefabs name
    // their components by type. The 540 by 960 screen is half the 1080 by 1920 reference on both
    // axes, so the canvas scale is 0.5 whichever axis the scaler matches.
    PopupAnimTest() {
        datatest::Install<datatest::MemoryStore>(E());
        if (auto* headless = dynamic_cast<engine::HeadlessPlatform*>(&E().platform())) headless->SetScreenSize({540, 960});
        auto& registry = E().Service<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        auto& store = E().Service<engine::AssetStore>();
        store.SetContentRoot(std::string(SUDSY_BINARY_DIR) + "/content");
        engine::RegisterRenderAssetKinds(store, [] { return 0.5f; });
        engine::RegisterAnimationAssetKinds(store);
        store.InitializeNow();
        canvas = engine::Node::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto& scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler.SetReferenceResolution({1080, 1920});
    }
    template <class T>
    T Run(engine::Task<T> task) {
        // Allows 240 frames, four seconds. It is EXPECT because gtest's ASSERT macros return void,
        // which a function returning T cannot do.
        EXPECT_TRUE(FramesUntil([&] { return task.IsDone(); }, 240));
        return task.Result();
    }
    // An animator with one of the popup controllers on `node`.
    engine::Animator& Animate(engine::Node* node, const std::string& controller) {
        // The load steps frames, so it is finished here, before the caller starts a state with
        // Play and begins counting.
        auto ctrl = Run(E().Service<engine::AssetStore>().Load<engine::AnimatorController>(kUI + controller));
        EXPECT_NE(ctrl, nullptr) << controller;
        auto& a = node->AddComponent<engine::Animator>();
        a.SetController(ctrl);
        return a;
    }
    rendertest::Frame Shot(const std::string& name) {
        const std::filesystem::path shots = std::filesystem::path(SUDSY_BINARY_DIR) / "test-screens";
        std::filesystem::create_directories(shots);
        const auto file = shots / ("content_popup_" + name + ".png");
        // Without this, a picture left by an earlier run could be loaded in place of one that was
        // never written.
        std::filesystem::remove(file);
        E().Service<engine::Renderer>().RequestScreenshot(file);
        // The picture is taken during this frame, so each shot also moves a playing animation on
        // by 1/60 s.
        Frames(1);
        return rendertest::LoadPng(file);
    }
    void ExpectNoErrors() {
        // The station's line for a font asked for before any preload is how a first load goes here.
        for (const auto& line : Log().lines) {
            // Matched by text alone, so such a line is passed over whatever its level.
            if (line.text.find("is NOT EXIST!!!") != std::string::npos) continue;
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
    }
    engine::Node* canvas = nullptr;
};

TEST_F(PopupAnimTest, TheStartTransitionFillsTheScreenWithBubblesAndClearsBeforeThePopupCloses) {
    engine::Node* popup = Run(ResourceStation::LoadGameObject(eBundle::UI, "PopupStartAnimation", canvas));
    ASSERT_NE(popup, nullptr);
    auto& anim = Animate(popup, "StartAnimation.controller");
    Frames(2);
    const rendertest::Pixel black{0, 0, 0};
    // 518,400 pixels: more than 466,560 must be black for an empty screen, and fewer than 51,840
    // for a covered one.
    const int screen = 540 * 960;
    EXPECT_GT(Shot("start_0").Count(0, 0, 540, 960, black, 4), screen * 9 / 10) << "nothing shows before it plays";
    anim.Play("StartShow", 0, 0);
    Frames(72);  // 1.2 s: the bubbles have risen over the screen
    EXPECT_LT(Shot("start_1").Count(0, 0, 540, 960, black, 40), screen / 10);
    Frames(80);  // 2.5 s, when the popup hides itself: clear again
    // 72 frames, one for the shot and 80 more make 153, or 2.55 s. The state is still StartShow,
    // so the clip itself has cleared the screen, not a change of state.
    EXPECT_TRUE(anim.IsName(0, "StartShow"));
    EXPECT_GT(Shot("start_2").Count(0, 0, 540, 960, black, 4), screen * 9 / 10);
    ExpectNoErrors();
}

TEST_F(PopupAnimTest, TheReviveOfferPopsInWithItsButtonsAndThenKeepsItsGlowTurning) {
    engine::Node* popup = Run(ResourceStation::LoadGameObject(eBundle::UI, "PopupRevive", canvas));
    ASSERT_NE(popup, nullptr);
    auto& anim = Animate(popup, "Revive.controller");
    engine::Node* panel = popup->Find("Panel");
    engine::Node* revive = popup->Find("Panel/Revive");
    engine::Node* glow = popup->Find("Panel/Glow");
    // Stops the test here if a path is missing, since all three pointers are dereferenced below.
    ASSERT_TRUE(panel && revive && glow);
    anim.Play("Show", 0, 0);
    Frames(2);
    EXPECT_LT(panel->LocalScale().x, 0.3f);
    Frames(46);  // 0.8 s
    EXPECT_NEAR(panel->LocalScale().x, 1, 0.01);
    EXPECT_NEAR(revive->LocalScale().x, 1, 0.01) << "the revive button is there to press";
    Shot("revive");
    Frames(120);  // past its 2.6 s
    // Frame 169 since Play (2 + 46 + 1 + 120), about 2.8 s. No second Play was made, so the
    // controller went from Show to Idle by itself.
    EXPECT_TRUE(anim.IsName(0, "Idle"));
    const float turned = glow->LocalRotation();
    Frames(30);
    // Half a second in Idle must add more than 10, which shows that the turning does not end with
    // Show.
    EXPECT_GT(glow->LocalRotation(), turned + 10);
    ExpectNoErrors();
}

TEST_F(PopupAnimTest, TheRateStarsFillOneAfterAnother) {
    engine::Node* stars = Run(ResourceStation::LoadGameObject(eBundle::Animator, "UI/RateStars", canvas));
    ASSERT_NE(stars, nullptr);
    // This prefab brings its own Animator, so Animate is not needed.
    auto* anim = stars->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    Frames(2);
    // Starting from zero scale, a star can pass the 0.9 mark below only by being animated.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(stars->Find("Star" + std::to_string(i) + "/On")->LocalScale().x, 0) << i;
    anim->Play("RateStar", 0, 0);
    // Each star fills after the one before it.
    int filledAt[5] = {-1, -1, -1, -1, -1};
    // Gives all five stars 1.5 s. Only the first frame above 0.9 is kept, with -1 meaning not yet;
    // index 0 stands for Star1.
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        for (int i = 0; i < 5; ++i)
            if (filledAt[i] < 0 && stars->Find("Star" + std::to_string(i + 1) + "/On")->LocalScale().x > 0.9f) filledAt[i] = frame;
    }
    for (int i = 0; i < 5; ++i) {
        ASSERT_GE(filledAt[i], 0) << "star " << i + 1;
        if (i > 0) {
            // Strictly later: two stars that pass 0.9 in the same frame fail.
            EXPECT_GT(filledAt[i], filledAt[i - 1]);
        }
    }
    Shot("rate");
    ExpectNoErrors();
}

TEST_F(PopupAnimTest, TheResultLightTurns) {
    engine::Node* popup = Run(ResourceStation::LoadGameObject(eBundle::UI, "PopupReward", canvas));
    ASSERT_NE(popup, nullptr);
    engine::Node* light = popup->Find("Panel/Light");
    ASSERT_NE(light, nullptr);
    // The animator sits on the light node, not on the popup's root as in the start and revive
    // tests.
    auto& anim = Animate(light, "RewardLight.controller");
    anim.Play("Show", 0, 0);
    Frames(60);
    const float a = light->LocalRotation();
    Frames(60);
    // Compares two moments one second apart, so a light that turned once and then stopped would
    // fail.
    EXPECT_GT(light->LocalRotation(), a + 20);
    EXPECT_GT(light->LocalScale().x, 0.9f);
    Shot("reward");
    ExpectNoErrors();
}

}  // namespace
