// The popup layer: one popup per kind made from its template, open and closed by parent, the
// escape key for the topmost open popup only, and the queue of deferred openings in kind order.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "data_TestStores.h"
#include "engine/assets_fixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "game/GameComponents.h"
#include "game/ui/PopupLoading.h"
#include "game/ui/PopupQuit.h"
#include "game/ui/UIStation.h"

using namespace sudsy;

namespace {

class UiStationTest : public testsupport::ContentTest, public IUIOpenObserver {
protected:
    UiStationTest() {
        datatest::Install<datatest::MemoryStore>(E());
        auto& registry = E().Service<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        AddAsset("Prefab/UI/PopupQuit.prefab", R"({"rect": {}, "components": [{"type": "PopupQuit"}], "children": [{"name": "QuitGroup"}]})");
        AddAsset("Prefab/UI/PopupLoading.prefab", R"({"components": [{"type": "PopupLoading"}]})");
        Store();
        UIStation::ResetRegistry();
        engine::Node* ui = engine::Node::Create("UI");
        stationNode = engine::Node::Create("UIStation", ui);
        disable = engine::Node::Create("Disable", ui);
        station = &stationNode->AddComponent<UIStation>();
    }

    template <class T>
    T* Get() {
        auto task = UIStation::Canvas<T>();
        Await(task);
        return task.Result();
    }
    void SwitchObserver(bool open) override { heard.push_back(open); }

    engine::Node* stationNode = nullptr;
    engine::Node* disable = nullptr;
    UIStation* station = nullptr;
    std::vector<bool> heard;
};

TEST_F(UiStationTest, EachKindIsMadeOnceEvenForOverlappingRequests) {
    auto first = UIStation::Canvas<PopupQuit>();
    auto overlapping = UIStation::Canvas<PopupQuit>();  // before the first has loaded
    Await(first);
    Await(overlapping);
    PopupQuit* quit = first.Result();
    ASSERT_TRUE(quit);
    EXPECT_EQ(overlapping.Result(), quit);
    EXPECT_EQ(Get<PopupQuit>(), quit);
    EXPECT_EQ(stationNode->ChildCount(), 1u);
    // A new popup hangs under the station and counts as open until hidden.
    EXPECT_TRUE(UIStation::IsOpen(eUI::Quit));
    EXPECT_TRUE(UIStation::HaveAnyPopupOpen());
    quit->Hide();
    EXPECT_EQ(quit->GetNode().Parent(), disable);
    EXPECT_EQ(quit->GetNode().LocalScale(), (engine::Vec3{0, 0, 0}));
    EXPECT_FALSE(UIStation::IsOpen(eUI::Quit));
    EXPECT_FALSE(UIStation::HaveAnyPopupOpen());
    quit->Show();
    EXPECT_TRUE(UIStation::IsOpen(eUI::Quit));
    EXPECT_EQ(quit->GetNode().LocalScale(), (engine::Vec3{1, 1, 1}));
    // Deeper than directly under the station is not open.
    quit->GetNode().SetParent(engine::Node::Create("Inner", stationNode), false);
    EXPECT_FALSE(quit->IsOpen());

    // A kind never requested: hide and is-open do nothing.
    EXPECT_FALSE(UIStation::IsOpen(eUI::Revive));
    UIStation::Hide(eUI::Revive);
    // A kind whose template is not there fails and registers nothing; so does an unnamed class.
    auto missing = UIStation::CanvasOf(eUI::Revive);
    Await(missing);
    EXPECT_TRUE(missing.IsFailed());
    EXPECT_FALSE(UIStation::IsExist(eUI::Revive));
    EXPECT_EQ(UIStation::GetUIClassType("NoSuchPopup"), eUI::None);
    auto none = UIStation::CanvasOf(eUI::None);
    Await(none);
    EXPECT_TRUE(none.IsFailed());
}

TEST_F(UiStationTest, EscapeGoesToTheTopmostOpenPopupOnly) {
    EXPECT_FALSE(station->EscapeDo());  // nothing open: the game root may offer to quit
    PopupLoading* loading = Get<PopupLoading>();
    PopupQuit* quit = Get<PopupQuit>();
    loading->Show();
    quit->Show();  // drawn on top
    EXPECT_TRUE(station->EscapeDo());
    EXPECT_TRUE(loading->IsOpen());
    EXPECT_TRUE(quit->IsOpen());
    quit->Hide();
    EXPECT_TRUE(station->EscapeDo());
    EXPECT_FALSE(loading->IsOpen());
    EXPECT_FALSE(station->EscapeDo());
    // Shown again last, the loading popup is the one that reacts.
    quit->Show();
    loading->Show();
    EXPECT_TRUE(station->EscapeDo());
    EXPECT_FALSE(loading->IsOpen());
    EXPECT_TRUE(quit->IsOpen());
}

TEST_F(UiStationTest, TheLineUpRunsByKindValueAndDrainsAsPopupsClose) {
    std::vector<std::string> ran;
    auto action = [&ran](std::string name) {
        return [&ran, name](const UiLineUp::Arguments& args) {
            ran.push_back(args.empty() ? name : name + ":" + std::any_cast<std::string>(args[0]));
        };
    };
    station->RegisterUIOpen(this);
    ASSERT_EQ(heard, (std::vector<bool>{false}));  // registering tells the current state
    station->AddToLine(eUI::Rate, {action("Rate"), {std::string("first")}});
    station->AddToLine(eUI::Option, {action("Option"), {}});
    station->AddToLine(eUI::Rate, {action("Rate"), {std::string("second")}});  // the waiting one stays
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(UIStation::HaveAnyPopupOpen());  // waiting counts as open
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    ASSERT_TRUE(FramesUntil([&] { return !ran.empty(); }, 10));
    EXPECT_EQ(ran, (std::vector<std::string>{"Option"}));  // Option (2) before Rate (9)
    station->RemoveAction(eUI::Quit);                       // not queued: nothing runs
    EXPECT_EQ(ran.size(), 1u);
    station->RemoveAction(eUI::Option);
    EXPECT_EQ(ran, (std::vector<std::string>{"Option", "Rate:first"}));
    EXPECT_TRUE(station->IsLiningUp(eUI::Rate));
    station->RemoveAction(eUI::Rate);
    EXPECT_FALSE(UIStation::HaveAnyPopupOpen());
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
    Frames(3);
    EXPECT_EQ(ran.size(), 2u);
    station->UnRegisterUIOpen(this);
}

TEST_F(UiStationTest, LookupsLogWhatIsMissing) {
    engine::Node* root = engine::Node::Create("Root");
    engine::Node::Create("Child", root);
    EXPECT_EQ(UIStation::Find(root, "Child"), root->Find("Child"));
    EXPECT_EQ(UIStation::Find(root, ""), root);
    struct Case {
        bool nullRoot;
        const char* path;
        const char* logged;
    } cases[] = {
        {true, "", "Find<PopupQuit> root is null"},
        {false, "No/Where", "No/Where is null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UIStation::Find<PopupQuit>(c.nullRoot ? nullptr : root, c.path), nullptr);
        EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, c.logged)) << c.logged;
    }
    EXPECT_EQ(UIStation::FindRect<PopupQuit>(nullptr, ""), nullptr);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "Find<PopupQuit> rect is null"));
    EXPECT_EQ(UIStation::Find(nullptr, ""), nullptr);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Error, "Find root id null"));
}

}  // namespace
