// The bath template through the real content: it binds its background, table, tub, cat, light
// and the nested human; its strikes reach the cat's collider once each; the stage plays a real
// cycle on it and the cat resolves presses and landed strikes by the hand's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>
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
#include "game/assets/PoolSystem.h"
#include "game/assets/ResourceStation.h"
#include "game/play/HitResult.h"
#include "engine/render/TextRenderer.h"
#include "game/data/ValueTable.h"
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

TEST_F(BathContentPlayTest, EachBloodBandAddsItsBubbleOnceUntilTheBathIsCleared) {
    engine::Node* bath = LoadBath();
    auto* bg = bath->GetComponent<Background>();
    StageManager stage(std::make_unique<playtest::RecordingRoot>());
    bg->Initialize(stage);
    Cat* cat = bg->GetCat();
    ASSERT_TRUE(FramesUntil([&] { return stage.GetCat() == cat; }, 10));
    Frames(5);  // the cat's tables load on its first frames
    struct Case {
        const char* name;
        std::vector<int> blood;
        std::vector<std::string> bubbles;
    };
    const std::vector<Case> cases = {
        {"straight from full to nothing", {100, -5}, {"Bubble1_05"}},
        {"through every band", {85, 80, 75, 60, 45, 30, 20, 10, 0}, {"Bubble1_01", "Bubble1_02", "Bubble1_03", "Bubble1_04", "Bubble1_05"}},
        {"a band reached twice adds one", {70, 65, 62}, {"Bubble1_01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage.RecoverBubble();
        for (int b : c.blood) stage.Scoring().NotifyBlood(b);
        ASSERT_TRUE(FramesUntil([&] { return cat->BubbleIDs().size() >= c.bubbles.size(); }, 60));
        Frames(2);
        std::vector<std::string> held = cat->BubbleIDs();  // in the order they arrived from the pool
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, c.bubbles);
    }
    stage.RecoverBubble();
    Frames(1);
    EXPECT_TRUE(cat->BubbleIDs().empty());
}

TEST_F(BathContentPlayTest, AHitLabelReadsItsWordRisesAndGoesBackToThePool) {
    engine::Node* bath = LoadBath();
    auto* bg = bath->GetComponent<Background>();
    auto r = std::make_unique<playtest::RecordingRoot>();
    r->gameTrans = engine::Node::Create("GameSystem");
    StageManager stage(std::move(r));
    bg->Initialize(stage);
    Frames(2);
    struct Case {
        bool tap, trigger;
        const char* text;
    };
    for (const Case c : {Case{true, true, "Successful!!"}, Case{true, false, "Missing!!"}, Case{false, true, "Missing!!"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HitResult::Words(c.tap, c.trigger), c.text);
    }
    bg->GetCat()->CreateHitResult(true, false);
    engine::Node* label = nullptr;
    ASSERT_TRUE(FramesUntil([&] { return (label = stage.Root().GameTrans()->Find("HitResult")) != nullptr; }, 120));
    auto* text = label->GetComponent<engine::TextRenderer>();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return text->GetFont() != nullptr; }, 120));
    EXPECT_EQ(text->GetText(), "Missing!!");
    // Stopping the labels holds the rise; going on finishes it and the label goes back.
    Frames(30);
    stage.StopResultHit();
    const float held = label->LocalPosition().y;
    Frames(30);
    EXPECT_FLOAT_EQ(label->LocalPosition().y, held);
    stage.ContinueResultHit();
    ASSERT_TRUE(FramesUntil([&] { return PoolSystem::Instance().IdleCount("HitResult") == 1; }, 200));
    EXPECT_NEAR(label->LocalPosition().y, 10, 1e-3);
}

TEST_F(BathContentPlayTest, TheMainScreenHidesTheBathAndAPlayShowsItEvenWithoutItsPicture) {
    engine::Node* bath = LoadBath();
    auto* bg = bath->GetComponent<Background>();
    auto* tubSprite = bg->Tub()->GetNode().GetComponent<engine::SpriteRenderer>();
    tubSprite->SetColor({1, 0, 0, 1});
    bg->SetMain(false);
    for (engine::Node* n : {&bg->background->GetNode(), &bg->table->GetNode(), bg->humanNode.Get()}) EXPECT_FALSE(n->ActiveSelf()) << n->Name();
    EXPECT_EQ(tubSprite->GetColor(), engine::Color::White());
    Run(bg->SetBackground("NoSuchPicture", true));
    for (engine::Node* n : {&bg->background->GetNode(), &bg->table->GetNode(), bg->humanNode.Get()}) EXPECT_TRUE(n->ActiveSelf()) << n->Name();
}

}  // namespace

namespace {

// A player who watches the hand: when a strike starts, presses after a human reaction time with
// probability `skill`; never guesses the super strike. Plays the real bath with the shipped
// tuning until the first loss.
struct PlayResult {
    int bloodAfterFirstCycle = -1000;  // at the first release
    double secondsToLoss = -1;
    int score = 0;
};

class TuningTest : public BathContentPlayTest {
public:
    PlayResult Play(double skill, unsigned seed, double limitSeconds = 600) {
        engine::Node* bath = LoadBath();
        auto* bg = bath->GetComponent<Background>();
        auto* tap = &engine::Node::Create("TapArea")->AddComponent<TapArea>();
        auto r = std::make_unique<playtest::RecordingRoot>();
        r->tap = tap;
        r->catDelay = kCatDelay;
        auto stage = std::make_unique<StageManager>(std::move(r));
        bg->Initialize(*stage);
        stage->Initialize(Run(ResourceStation::LoadJson<ValueTable>()));
        Frames(2);
        stage->StartTutorial();
        stage->StartPlaying();
        Human* human = bg->GetHuman();
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(0, 1), reaction(0.15, 0.35);
        const double start = E().time().GameTime();
        std::string hand;
        double pressAt = -1;
        bool down = false;
        PlayResult result;
        while (E().time().GameTime() - start < limitSeconds) {
            Frames(1);
            const double now = E().time().GameTime();
            if (down) tap->Release(), down = false;
            const std::string state(human->HumanAnime()->CurrentStateName(1));
            if (state != hand && (state == "Hit" || state == "Hit_15" || state == "Hit_2") && unit(rng) < skill)
                pressAt = now + reaction(rng);
            hand = state;
            if (pressAt >= 0 && now >= pressAt) tap->Press(), down = true, pressAt = -1;
            if (result.bloodAfterFirstCycle == -1000 && human->AnimeStateNow() == eHuman::Release)
                result.bloodAfterFirstCycle = stage->Scoring().Blood();
            if (stage->StateNow() == eStageState::Fail) {
                result.secondsToLoss = now - start;
                break;
            }
        }
        result.score = stage->Scoring().Score();
        stage.reset();
        engine::Destroy(bath);
        engine::Destroy(&tap->GetNode());
        Frames(2);
        return result;
    }
    static constexpr float kCatDelay = 0.6f;  // the game scene's CATDELAYTIME
};

TEST_F(TuningTest, ANewcomerSurvivesTheFirstCycleAndLosesWithinMinutes) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const PlayResult passive = Play(0.0, seed), newcomer = Play(0.5, seed), sharp = Play(1.0, seed);
        // Even a player who never presses lives through the first cycle; one who catches half
        // the strikes has most of the cat's blood left after it.
        EXPECT_GT(passive.bloodAfterFirstCycle, 0);
        EXPECT_GE(newcomer.bloodAfterFirstCycle, 40);
        // The newcomer loses within a few minutes; the unavoidable super strikes end even a
        // perfect reaction within the limit, and reacting well lasts longer.
        EXPECT_GT(newcomer.secondsToLoss, 0);
        EXPECT_LT(newcomer.secondsToLoss, 180);
        EXPECT_GT(sharp.secondsToLoss, 0);
        EXPECT_GT(sharp.secondsToLoss, newcomer.secondsToLoss);
        EXPECT_GT(newcomer.secondsToLoss, passive.secondsToLoss);
        EXPECT_GT(sharp.score, newcomer.score);
        EXPECT_EQ(passive.score, 0);
    }
}

}  // namespace
