// The bath template through the real content: it binds its background, table, tub, cat, light
// and the nested human; its strikes reach the cat's collider once each; the stage plays a real
// cycle on it and the cat resolves presses and landed strikes by the hand's state.
#include <gtest/gtest.h>

#include <string>

#include "data_TestStores.h"
#include "engine/anim/AnimationAssetKinds.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/GameComponents.h"
#include "game/assets/ResourceStation.h"
#include "game/play/Background.h"
#include "game/play/Cat.h"
#include "game/play/Human.h"
#include "game/play/TapArea.h"
#include "game/stage/StageManager.h"
#include "play_Fixture.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

class ContactCounter final : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override { enters += other.IsTrigger(); }
    int enters = 0;
};

class BathContentPlayTest : public testsupport::EngineTest {
public:
    BathContentPlayTest() {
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
        engine::Node::Create("Main Camera")->AddComponent<engine::Camera>().GetNode().SetLocalPosition({0, 0, -10});
    }
    template <class T>
    T Run(engine::Task<T> task) {
        EXPECT_TRUE(FramesUntil([&] { return task.IsDone(); }, 240));
        return task.Result();
    }
    engine::Node* LoadBath() {
        engine::Node* bath = Run(ResourceStation::LoadGameObject(eBundle::Game, "Bath", nullptr));
        Frames(2);
        return bath;
    }
};

TEST_F(BathContentPlayTest, TheTemplateBindsEveryPartAndEachStrikeTouchesTheCatOnce) {
    engine::Node* bath = LoadBath();
    ASSERT_NE(bath, nullptr);
    auto* bg = bath->GetComponent<Background>();
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(bg->GetCat(), nullptr);
    ASSERT_NE(bg->GetHuman(), nullptr);
    ASSERT_NE(bg->Tub(), nullptr);
    ASSERT_NE(bg->background.Get(), nullptr);
    ASSERT_NE(bg->table.Get(), nullptr);
    EXPECT_NE(bg->background->GetSprite(), nullptr);
    EXPECT_FALSE(bg->background->RaycastTarget()) << "presses go through the picture to the tap area";
    Human* human = bg->GetHuman();
    ASSERT_NE(human->HumanAnime(), nullptr);
    EXPECT_NE(human->blueStar.Get(), nullptr);
    EXPECT_NE(human->hand_Left_Sleeve.Get(), nullptr);
    auto* catBox = bg->GetCat()->GetNode().GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(catBox, nullptr);
    EXPECT_FALSE(catBox->IsTrigger());
    auto& counter = bg->GetCat()->GetNode().AddComponent<ContactCounter>();
    // The tap area's box covers the whole play area, cat and hand included.
    engine::Node* tapNode = engine::Node::Create("TapArea");
    tapNode->SetLocalPosition({0, -1, 0});
    tapNode->AddComponent<engine::BoxCollider2D>().SetSize({10.8f, 15});
    Frames(2);
    // The main screen hides the bath and a play shows it again.
    // The main screen hides the bath and a play shows it again: the cat's collider stops and
    // starts, and must still be where the cat is.
    bg->SetMain(false);
    Frames(2);
    Run(bg->SetBackground("Background_Bath", true));
    Frames(2);
    engine::Animator* a = human->HumanAnime();
    for (const char* strike : {"Hit", "Hit_15", "Hit_2"}) {
        SCOPED_TRACE(strike);
        a->Play("HitIdle", 1, 0);
        Frames(2);
        counter.enters = 0;
        a->Play(strike, 1, 0);
        Frames(2);
        ASSERT_TRUE(FramesUntil([&] { return a->IsName(1, "HitIdle"); }, 120));
        Frames(2);
        EXPECT_EQ(counter.enters, 1);
    }
}

}  // namespace
