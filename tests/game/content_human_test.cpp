// The human character through the real content: its atlas, its template and its controller load
// through the asset store; every state the game plays is on its layer; the parameters move the
// body and the hand on as the play expects; a strike shows its wind-up before the hand comes down
// and touches the cat exactly once while it is down; the human drawn in its poses over the bath.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data_TestStores.h"
#include "engine/anim/AnimationAssetKinds.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameComponents.h"
#include "game/assets/AtlasStation.h"
#include "game/assets/ResourceStation.h"
#include "support/EngineFixture.h"
#include "support/RenderFixture.h"

using namespace sudsy;

namespace {

constexpr float kScale = 0.5f;  // a 540 x 960 screen: quick to rasterise
constexpr float kFrame = 1.0f / 60;

// Counts the trigger contacts that reach the cat's node.
class ContactCounter final : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override { enters += other.IsTrigger(); }
    int enters = 0;
};

class HumanContentTest : public testsupport::EngineTest {
protected:
    HumanContentTest() {
        datatest::Install<datatest::MemoryStore>(E());
        if (auto* headless = dynamic_cast<engine::HeadlessPlatform*>(&E().platform())) headless->SetScreenSize({540, 960});
        auto& registry = E().Service<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        auto& store = E().Service<engine::AssetStore>();
        store.SetContentRoot(std::string(SUDSY_BINARY_DIR) + "/content");
        engine::RegisterRenderAssetKinds(store, [] { return kScale; });
        engine::RegisterAnimationAssetKinds(store);
        store.InitializeNow();
    }
    template <class T>
    T Run(engine::Task<T> task) {
        EXPECT_TRUE(FramesUntil([&] { return task.IsDone(); }, 240));
        return task.Result();
    }
    std::shared_ptr<const engine::Sprite> Sprite(eBundle atlas, const std::string& name) {
        return Run(AtlasStation::Instance().GetSprite(atlas, name));
    }
    void ExpectNoErrors() {
        for (const auto& line : Log().lines) {
            if (line.text.find("is NOT EXIST!!!") != std::string::npos) continue;
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
    }
    // The bath as the game lays it out: the table at (0, -6.5), the tub on it, the calm cat with a
    // collider over its head, and the human, all in the table's frame.
    void BuildBath() {
        auto& cam = engine::Node::Create("Main Camera")->AddComponent<engine::Camera>();
        cam.GetNode().SetLocalPosition({0, 0, -10});
        auto place = [&](const char* name, engine::Node* parent, eBundle atlas, const char* sprite, int order) {
            engine::Node* n = engine::Node::Create(name, parent);
            auto& r = n->AddComponent<engine::SpriteRenderer>();
            r.SetSprite(Sprite(atlas, sprite));
            r.SetSortingOrder(order);
            return n;
        };
        place("Background", nullptr, eBundle::BackgroundAtlas, "Background_Bath", -10);
        table = place("Table", nullptr, eBundle::BackgroundAtlas, "Table", 2);
        table->SetLocalPosition({0, -6.5f, 0});
        place("Tub", table, eBundle::BackgroundAtlas, "Tub", 5);
        cat = engine::Node::Create("Cat", table);
        engine::Node* pose = Run(ResourceStation::LoadGameObject(eBundle::Cat, "Cat1_01", cat));
        pose->SetLocalPosition({0, 1.9f, 0});
        pose->SetLocalScale({0.9f, 0.9f, 1});
        auto& box = cat->AddComponent<engine::BoxCollider2D>();
        box.SetOffset({0, 4.9f});
        box.SetSize({3.0f, 2.4f});
        contacts = &cat->AddComponent<ContactCounter>();
        human = Run(ResourceStation::LoadGameObject(eBundle::Hand, "Human", table));
        ASSERT_NE(human, nullptr);
        animator = human->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        hitBox = human->Find("LeftArm/Forearm/Hand/HitBox");
        ASSERT_NE(hitBox, nullptr);
        Frames(2);
    }
    void Shot(const std::string& name) {
        const std::filesystem::path shots = std::filesystem::path(SUDSY_BINARY_DIR) / "test-screens";
        std::filesystem::create_directories(shots);
        const auto file = shots / ("content_human_" + name + ".png");
        std::filesystem::remove(file);
        E().Service<engine::Renderer>().RequestScreenshot(file);
        Frames(1);
        last = rendertest::LoadPng(file);
    }
    engine::Node* table = nullptr;
    engine::Node* cat = nullptr;
    engine::Node* human = nullptr;
    engine::Node* hitBox = nullptr;
    engine::Animator* animator = nullptr;
    ContactCounter* contacts = nullptr;
    rendertest::Frame last;
};

// Runs the animator frame by frame until `done` or `seconds` have passed; records when the hand's
// striking box is on.
struct Strike {
    int firstOn = -1, lastOn = -1, windows = 0;
    float peakRise = 0;  // how far the hand rose above where it started
};

TEST_F(HumanContentTest, TheControllerHasEveryStateTheGamePlaysOnItsLayerAndTheFiveParameters) {
    BuildBath();
    const std::vector<std::pair<int, std::vector<const char*>>> layers{
        {0, {"Style1Idle", "Style2Idle", "Style3Idle", "StyleRelease", "StyleReleasePro", "SuperShow", "SuperShowPro", "End",
             "EndSuper", "EndSuperPro"}},
        {1, {"HitIdle", "Hit", "Hit_15", "Hit_2", "HitSuperIdle", "HitSuperIdleWithEye", "HitSuperShow", "HitSuperShowWithEye",
             "HitSuper", "HitSuperWithEye"}},
        {2, {"Emoji_Idle1", "Emoji_Idle2", "EmojiHit_Style1", "EmojiHit_Style2", "EmojiHit_Style3"}}};
    ASSERT_EQ(animator->LayerCount(), 3);
    for (const auto& [layer, states] : layers)
        for (const char* state : states) {
            animator->Play(state, layer, 0);
            Frames(1);
            EXPECT_TRUE(animator->IsName(layer, state)) << "layer " << layer << " state " << state;
        }
    const auto& ctrl = *animator->Controller();
    std::vector<std::string> params;
    for (const auto& p : ctrl.parameters) params.push_back(p.name);
    EXPECT_EQ(params, (std::vector<std::string>{"IsEnd", "IsRelease", "IsSuperShow", "IsSuperShowPro", "IsSuperHit"}));
    // The game addresses only the names above, and the template wakes with the idle poses.
    Frames(1);
    ExpectNoErrors();
    for (const auto& line : Log().lines) EXPECT_NE(line.level, engine::LogLevel::Warning) << line.text;
}

TEST_F(HumanContentTest, AStrikeWindsUpThenTouchesTheCatOnceWhileTheHandIsDown) {
    BuildBath();
    struct Case {
        const char* state;
        float minWindUp, maxWindUp;  // seconds before the box comes on
    };
    engine::Node* hand = human->Find("LeftArm/Forearm/Hand");
    ASSERT_NE(hand, nullptr);
    auto* alert = human->Find("LeftArm/Forearm/Hand/Alert")->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(alert, nullptr);
    for (const Case& c : {Case{"Hit", 0.4f, 0.55f}, Case{"Hit_15", 0.33f, 0.45f}, Case{"Hit_2", 0.3f, 0.4f}}) {
        SCOPED_TRACE(c.state);
        animator->Play("HitIdle", 1, 0);
        Frames(2);
        contacts->enters = 0;
        const float restY = hand->Position().y;
        animator->Play(c.state, 1, 0);
        Strike s;
        bool was = false, warned = false, warnedWhileDown = false;
        int frame = 0;
        for (; frame < 90 && (frame < 2 || !animator->IsName(1, "HitIdle")); ++frame) {
            Frames(1);
            const bool on = hitBox->ActiveInHierarchy();
            if (on && !was) ++s.windows, s.firstOn = s.firstOn < 0 ? frame : s.firstOn;
            if (on) s.lastOn = frame;
            if (s.firstOn < 0) s.peakRise = std::max(s.peakRise, hand->Position().y - restY);
            // The tension marks round the raised hand say "now", and are gone once it is down.
            if (s.firstOn < 0) warned = warned || alert->GetColor().a > 0.8f;
            if (on) warnedWhileDown = warnedWhileDown || alert->GetColor().a > 0.05f;
            was = on;
        }
        EXPECT_TRUE(animator->IsName(1, "HitIdle")) << "a strike goes back to the idle hand";
        EXPECT_EQ(s.windows, 1);
        const float windUp = static_cast<float>(s.firstOn) * kFrame;
        const float down = static_cast<float>(s.lastOn - s.firstOn + 1) * kFrame;
        EXPECT_GE(windUp, c.minWindUp);
        EXPECT_LE(windUp, c.maxWindUp);
        EXPECT_GE(down, 0.12f);
        EXPECT_LE(down, 0.2f);
        EXPECT_GT(s.peakRise, 1.5f) << "the wind-up lifts the hand well clear of the cat";
        EXPECT_TRUE(warned);
        EXPECT_FALSE(warnedWhileDown);
        Frames(2);  // the physics step reports the last contact change
        EXPECT_EQ(contacts->enters, 1);
    }
    ExpectNoErrors();
}

TEST_F(HumanContentTest, TheSuperStrikeWaitsForIsSuperHitAndComesDownBigger) {
    BuildBath();
    engine::Node* hand = human->Find("LeftArm/Forearm/Hand");
    engine::Node* big = human->Find("LeftArm/Forearm/Hand/HandSleeve");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(big, nullptr);
    for (auto [show, strike] : {std::pair{"HitSuperShow", "HitSuper"}, std::pair{"HitSuperShowWithEye", "HitSuperWithEye"}}) {
        SCOPED_TRACE(show);
        animator->SetBool("IsSuperHit", false);
        animator->Play(show, 1, 0);
        contacts->enters = 0;
        Frames(72);  // longer than any wind-up the game draws before its strike
        EXPECT_TRUE(animator->IsName(1, show)) << "no strike without the parameter";
        EXPECT_FALSE(hitBox->ActiveInHierarchy());
        EXPECT_TRUE(big->ActiveInHierarchy()) << "the big soapy hand is up";
        EXPECT_GT(hand->LocalScale().x, 1.2f);
        animator->SetBool("IsSuperHit", true);
        Frames(1);
        EXPECT_TRUE(animator->IsName(1, strike));
        int firstOn = -1, lastOn = -1;
        for (int frame = 0; frame < 60; ++frame) {
            if (hitBox->ActiveInHierarchy()) lastOn = frame, firstOn = firstOn < 0 ? frame : firstOn;
            Frames(1);
        }
        ASSERT_GE(firstOn, 0);
        EXPECT_LE(firstOn * kFrame, 0.1f) << "the hand comes straight down";
        const float down = static_cast<float>(lastOn - firstOn + 1) * kFrame;
        EXPECT_GE(down, 0.12f);
        EXPECT_LE(down, 0.2f);
        EXPECT_EQ(contacts->enters, 1);
        EXPECT_TRUE(animator->IsName(1, "HitIdle"));
    }
    animator->SetBool("IsSuperHit", false);
    ExpectNoErrors();
}

TEST_F(HumanContentTest, TheBodyFollowsTheParameters) {
    BuildBath();
    struct Case {
        const char* from;
        const char* parameter;
        const char* to;
    };
    const Case cases[] = {
        {"Style1Idle", "IsSuperShow", "SuperShow"},     {"Style1Idle", "IsSuperShowPro", "SuperShowPro"},
        {"Style2Idle", "IsRelease", "StyleRelease"},    {"Style3Idle", "IsRelease", "StyleRelease"},
        {"SuperShow", "IsRelease", "StyleRelease"},     {"Style1Idle", "IsEnd", "End"},
        {"Style2Idle", "IsEnd", "EndSuper"},            {"Style3Idle", "IsEnd", "EndSuperPro"},
        {"StyleRelease", "IsEnd", "End"},               {"Style1Idle", "IsSuperHit", "Style1Idle"},
    };
    const char* params[] = {"IsEnd", "IsRelease", "IsSuperShow", "IsSuperShowPro", "IsSuperHit"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " + " + c.parameter);
        for (const char* p : params) animator->SetBool(p, false);
        animator->Play(c.from, 0, 0);
        Frames(2);
        ASSERT_TRUE(animator->IsName(0, c.from));
        animator->SetBool(c.parameter, true);
        Frames(3);
        EXPECT_TRUE(animator->IsName(0, c.to));
        Frames(120);  // an end pose or a wind-up holds while its parameter stays
        EXPECT_TRUE(animator->IsName(0, c.to));
    }
    // Once ended, a release that is still set does not take the end pose away.
    animator->SetBool("IsRelease", true);
    animator->SetBool("IsEnd", true);
    animator->Play("End", 0, 0);
    Frames(3);
    EXPECT_TRUE(animator->IsName(0, "End"));
    // The faces' reactions go back to their idle faces.
    for (auto [hit, idle] : {std::pair{"EmojiHit_Style1", "Emoji_Idle1"}, std::pair{"EmojiHit_Style2", "Emoji_Idle2"},
                             std::pair{"EmojiHit_Style3", "Emoji_Idle2"}}) {
        animator->Play(hit, 2, 0);
        Frames(2);
        EXPECT_TRUE(animator->IsName(2, hit));
        Frames(60);
        EXPECT_TRUE(animator->IsName(2, idle)) << hit;
    }
    ExpectNoErrors();
}

// The human over the bath, as a player sees it: resting, winding up, and with the hand on the cat.
TEST_F(HumanContentTest, TheHumanDrawnOverTheBathShowsTheHandComingDownOnTheCat) {
    BuildBath();
    const rendertest::Pixel skin{0xFF, 0xD9, 0xB8}, shirt{0xB4, 0x9C, 0xEB};
    // World (0, -6.5 + y) of the table's frame to screen pixels at half scale.
    auto screen = [](float x, float y) { return std::pair<int, int>{static_cast<int>(270 + x * 50), static_cast<int>(480 - (y - 6.5f) * 50)}; };
    auto [hx0, hy0] = screen(-1.0f, 6.8f);  // just over the cat's head, between the ears
    auto [hx1, hy1] = screen(1.0f, 5.6f);
    Shot("idle");
    const int restSkin = last.Count(hx0, hy0, hx1, hy1, skin, 10);
    auto [bx0, by0] = screen(2.2f, 8.0f);  // the body beside the tub
    auto [bx1, by1] = screen(5.2f, 4.0f);
    EXPECT_GT(last.Count(bx0, by0, bx1, by1, shirt, 14), 2000);
    animator->Play("Hit", 1, 0);
    Frames(22);
    Shot("windup");
    auto [ux0, uy0] = screen(-0.5f, 11.5f);  // high above the cat
    auto [ux1, uy1] = screen(2.0f, 9.0f);
    EXPECT_GT(last.Count(ux0, uy0, ux1, uy1, skin, 10), 300);
    FramesUntil([&] { return hitBox->ActiveInHierarchy(); }, 30);
    Frames(3);
    Shot("down");
    EXPECT_GT(last.Count(hx0, hy0, hx1, hy1, skin, 10), restSkin + 500) << "the hand lies on the cat's head";
    animator->Play("HitSuperShow", 1, 0);
    animator->SetBool("IsSuperShow", true);
    Frames(50);
    Shot("supershow");
    animator->SetBool("IsSuperHit", true);
    Frames(6);
    Shot("superdown");
    ExpectNoErrors();
}

TEST_F(HumanContentTest, TheTubAndTheCatLightPlayTheirStates) {
    BuildBath();
    auto& store = E().Service<engine::AssetStore>();
    auto tubCtrl = Run(store.Load<engine::AnimatorController>("Assets/AddressableAssets/Animation/Tub/Tub.controller"));
    auto lightCtrl = Run(store.Load<engine::AnimatorController>("Assets/AddressableAssets/Animation/CatLight/CatLight.controller"));
    ASSERT_NE(tubCtrl, nullptr);
    ASSERT_NE(lightCtrl, nullptr);
    engine::Node* tub = table->Find("Tub");
    auto& tubAnim = tub->AddComponent<engine::Animator>();
    tubAnim.SetController(tubCtrl);
    engine::Node* light = engine::Node::Create("Light", cat);
    auto& lightSprite = light->AddComponent<engine::SpriteRenderer>();
    lightSprite.SetSprite(Sprite(eBundle::CatAtlas, "UI_Cat01"));
    auto& lightAnim = light->AddComponent<engine::Animator>();
    lightAnim.SetController(lightCtrl);
    Frames(2);
    EXPECT_TRUE(tubAnim.IsName(0, "Idle"));
    EXPECT_TRUE(lightAnim.IsName(0, "Idle"));
    // A landed strike: the tub squashes on its base line and settles back.
    tubAnim.Play("Show", 0, 0);
    Frames(5);
    EXPECT_TRUE(tubAnim.IsName(0, "Show"));
    EXPECT_LT(tub->LocalScale().y, 0.95f);
    Frames(40);
    EXPECT_TRUE(tubAnim.IsName(0, "Idle"));
    EXPECT_FLOAT_EQ(tub->LocalScale().y, 1);
    // A press: the tub rocks on layer 1 while its weight is up.
    tubAnim.SetLayerWeight(1, 1);
    tubAnim.Play("Tap", 1, 0);
    Frames(5);
    EXPECT_TRUE(tubAnim.IsName(1, "Tap"));
    EXPECT_GT(std::abs(tub->LocalRotation()), 1.0f);
    // A loss: the light flashes red and fades back to its pale self.
    lightAnim.Play("show", 0, 0);
    Frames(3);
    EXPECT_TRUE(lightAnim.IsName(0, "show"));
    EXPECT_GT(lightSprite.GetColor().r, 0.9f);
    EXPECT_LT(lightSprite.GetColor().g, 0.45f);
    Frames(60);
    EXPECT_TRUE(lightAnim.IsName(0, "Idle"));
    EXPECT_FLOAT_EQ(lightSprite.GetColor().g, 1);
    ExpectNoErrors();
}

}  // namespace
