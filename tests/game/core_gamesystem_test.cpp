// The game root's own rules: the rate-us prompt by play count, the escape key (open popups
// first, the quit popup only from the main screen), and saving when the application pauses.
#include <gtest/gtest.h>

#include "data_TestStores.h"
#include "engine/assets_fixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "game/GameComponents.h"
#include "game/core/GameSystem.h"
#include "game/data/PlayerDataSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/ui/CanvasMain.h"
#include "game/ui/GUIBase.h"
#include "game/ui/UIStation.h"

using namespace sudsy;

namespace {

// Stands in for the rate popup, whose real screen is built elsewhere.
class FakeRate final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupRate";
    std::string_view TypeName() const override { return kTypeName; }
};

class GameRootTest : public testsupport::ContentTest {
protected:
    GameRootTest() {
        store = &datatest::Install<datatest::MemoryStore>(E());
        auto& registry = E().Service<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        registry.Register<FakeRate>("PopupRate");
        AddAsset("Prefab/UI/PopupRate.prefab", R"({"components": [{"type": "PopupRate"}]})");
        AddAsset("Prefab/UI/PopupQuit.prefab", R"({"components": [{"type": "PopupQuit"}], "children": [{"name": "QuitGroup"}]})");
        AddAsset("Prefab/UI/PopupLoading.prefab", R"({"components": [{"type": "PopupLoading"}]})");
        Store();
        UIStation::ResetRegistry();
        PlayerDataSystem::Instance().Init();

        engine::Node* ui = engine::Node::Create("UI");
        engine::Node* stationNode = engine::Node::Create("UIStation", ui);
        engine::Node::Create("Disable", ui);
        station = &stationNode->AddComponent<UIStation>();
        engine::Node* screen = engine::Node::Create("CanvasMain");
        middle = engine::Node::Create("Middle", screen);
        engine::Node* rootNode = engine::Node::Create("GameSystem");
        rootNode->SetActive(false);  // fields first, as a scene gives them
        root = &rootNode->AddComponent<GameSystem>();
        root->thisObj = rootNode;
        canvasMain = &screen->AddComponent<CanvasMain>();
        canvasMain->canvasMiddle = middle;
        root->CanvasMain = canvasMain;
        GameSystem::SetInstance(root);
        rootNode->SetActive(true);
    }

    bool Opened(eUI kind) {
        FramesUntil([&] { return UIStation::IsOpen(kind); }, 30);
        return UIStation::IsOpen(kind);
    }
    void PressEscape() {
        E().input().SetKey(engine::Key::Escape, true);
        root->UpdateDo();
        E().input().SetKey(engine::Key::Escape, false);
    }

    datatest::MemoryStore* store = nullptr;
    UIStation* station = nullptr;
    engine::Node* middle = nullptr;
    GameSystem* root = nullptr;
    CanvasMain* canvasMain = nullptr;
};

TEST_F(GameRootTest, TheRatePromptComesAfterTheSeventhTwentiethAndThirtyFifthPlay) {
    struct Case {
        int64_t plays;
        bool rated, opens;
    } cases[] = {
        {6, false, false}, {7, false, true},  {8, false, false}, {20, false, true},
        {35, false, true}, {36, false, false}, {7, true, false},  {20, true, false},
    };
    for (const auto& c : cases) {
        PlayerDataSystem::Instance().SetProgress(eGetWay::PlayTimes, c.plays);
        PlayerPrefsSystem::SetIsRate(c.rated);
        root->RateRule();
        Frames(10);
        EXPECT_EQ(UIStation::IsOpen(eUI::Rate), c.opens) << "plays " << c.plays << (c.rated ? " rated" : "");
        // A play count outside the rule hides a prompt left open.
        if (UIStation::IsOpen(eUI::Rate)) {
            PlayerDataSystem::Instance().SetProgress(eGetWay::PlayTimes, c.plays + 1);
            root->RateRule();
            EXPECT_FALSE(UIStation::IsOpen(eUI::Rate)) << "plays " << c.plays + 1;
        }
    }
}

TEST_F(GameRootTest, EscapeGoesToAnOpenPopupFirstAndOffersToQuitOnlyFromTheMainScreen) {
    // During a play (the main screen's middle hidden) with nothing open: nothing happens.
    middle->SetActive(false);
    PressEscape();
    Frames(10);
    EXPECT_FALSE(UIStation::IsExist(eUI::Quit));

    // On the main screen: the quit popup.
    middle->SetActive(true);
    PressEscape();
    ASSERT_TRUE(Opened(eUI::Quit));

    // With a popup open the key is that popup's, even on the main screen: the loading popup
    // shown on top hides, and no second quit popup appears.
    auto loading = UIStation::CanvasOf(eUI::Loading);
    Await(loading);
    loading.Result()->Show();
    UIStation::Hide(eUI::Quit);
    PressEscape();
    Frames(5);
    EXPECT_FALSE(UIStation::IsOpen(eUI::Loading));
    EXPECT_FALSE(UIStation::IsOpen(eUI::Quit));
}

TEST_F(GameRootTest, PausingAndQuittingSaveTheCloseTimeAndVersionInBothSlots) {
    const std::pair<const char*, void (GameSystem::*)()> events[] = {
        {"pause", nullptr},
        {"quit", &GameSystem::OnApplicationQuit},
    };
    for (const auto& [what, call] : events) {
        store->values.erase("GameSave1");
        store->values.erase("GameSave2");
        if (call) (root->*call)();
        else root->OnApplicationPause(true);
        EXPECT_TRUE(store->HasKey("GameSave1")) << what;
        EXPECT_TRUE(store->HasKey("GameSave2")) << what;
    }
    store->values.erase("GameSave1");
    root->OnApplicationPause(false);  // resuming saves nothing
    EXPECT_FALSE(store->HasKey("GameSave1"));
}

}  // namespace
