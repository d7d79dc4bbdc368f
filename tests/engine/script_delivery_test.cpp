// Input script delivery: each event arrives with the input of the first frame whose real time
// has reached its time, also while the game's time scale is 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/core/InputScriptPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Plays JSON input scripts against an engine on a headless 400 x 800 screen and checks the frame
// in which each entry takes effect. A test parses a script, builds a player on the engine and
// platform, then steps frames; the player must stay alive while they run. Pointer and key events
// come back through the engine's platformEvent and are recorded with their frame number, counted
// from 0. Clicks instead go to a callback given to the player, which may be null.
class ScriptDelivery : public testsupport::EngineTest {
protected:
    ScriptDelivery() {
        auto p = std::make_unique<HeadlessPlatform>(Vec2(400, 800));
        // The raw pointer is taken before the move, which leaves p empty. The engine owns the
        // platform from then on.
        platform_ = p.get();
        E().SetPlatform(std::move(p));
        E().platformEvent.Add([this](const PlatformEvent& e) { seen_.push_back({E().time().FrameCount(), e}); });
    }
    InputScript Script(const char* text) {
        auto r = ParseInputScript(text, "test.json");
        // A parse error fails the test here, but the script is still returned and the test goes
        // on.
        EXPECT_EQ(r.error, "");
        return r.script;
    }
    struct Seen {
        int64_t frame;
        PlatformEvent event;
    };
    HeadlessPlatform* platform_ = nullptr;
    std::vector<Seen> seen_;
};

TEST_F(ScriptDelivery, EventArrivesInTheFirstFrameWhoseRealTimeReachesIt) {
    // Frame k (from 0) ends at real time (k + 1) / 60.
    struct Case {
        double t;
        int64_t frame;
    };
    // An event belongs to the smallest k with (k + 1) / 60 >= t. For 0.5 that is 30 / 60, so frame
    // 29; 0.017 is just past 1 / 60 and waits for frame 1.
    const Case cases[] = {{0, 0}, {1.0 / 60, 0}, {0.017, 1}, {0.5, 29}, {1.0, 59}, {1.001, 60}};
    std::string text = "[";
    // The doubled braces print as single ones, and the size test puts a comma before every entry
    // but the first. Formatting with {} writes enough digits to read back the same double, which
    // the exact 1 / 60 case depends on.
    for (const Case& c : cases) text += fmt::format("{}{{\"t\": {}, \"press\": true}}", text.size() > 1 ? "," : "", c.t);
    text += "]";
    InputScriptPlayer player(E(), *platform_, Script(text.c_str()), nullptr);
    Frames(70);
    // Asserted because the loop below uses the same index for both lists.
    ASSERT_EQ(seen_.size(), std::size(cases));
    for (size_t i = 0; i < seen_.size(); ++i) EXPECT_EQ(seen_[i].frame, cases[i].frame) << "t = " << cases[i].t;
    EXPECT_TRUE(player.Finished());
}

TEST_F(ScriptDelivery, RealTimeKeepsTheScriptGoingWhileTheGameIsPaused) {
    E().time().SetTimeScale(0);
    InputScriptPlayer player(E(), *platform_, Script(R"([{"t": 2, "back": true}])"), nullptr);
    bool backSeen = false;
    // Once set, the flag stays set, so a key press seen in one frame is not lost in the next.
    E().AddPhaseHook(FramePhase::AfterInput, [&] { backSeen = backSeen || E().input().GetKeyDown(Key::Escape); });
    // Two seconds are 120 frames: after 119 the key must not have arrived, and the next frame
    // brings it.
    Frames(119);
    EXPECT_FALSE(backSeen);
    Frames(1);
    EXPECT_TRUE(backSeen);
    EXPECT_EQ(E().time().GameTime(), 0);
}

TEST_F(ScriptDelivery, PressesGoToTheirPointOrTheScreenCentre) {
    InputScriptPlayer player(
        E(), *platform_, Script(R"([{"t": 0, "press": true}, {"t": 0, "release": true, "x": 5, "y": 6}])"), nullptr);
    Frames(1);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].event.type, PlatformEvent::Type::PointerDown);
    // A press without x and y lands at half of 400 x 800. Both entries share time 0 and arrive in
    // one frame, in script order.
    EXPECT_EQ(seen_[0].event.position, Vec2(200, 400));
    EXPECT_EQ(seen_[1].event.type, PlatformEvent::Type::PointerUp);
    EXPECT_EQ(seen_[1].event.position, Vec2(5, 6));
}

TEST_F(ScriptDelivery, ApplicationAndNetworkEventsReachTheEngine) {
    // Writes engine callbacks into the test's list, so out must be set before frames run.
    struct Probe : Component {
        std::vector<std::string>* out = nullptr;
        void OnApplicationPause(bool p) override { out->push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { out->push_back(f ? "focus" : "unfocus"); }
        void OnApplicationQuit() override { out->push_back("quit"); }
    };
    std::vector<std::string> calls;
    Node::Create("probe")->AddComponent<Probe>().out = &calls;
    Device& device = E().Service<Device>();
    // Starts from a different network state, so that the carrier result can only come from the
    // script.
    device.SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    InputScriptPlayer player(E(), *platform_, Script(R"([
        {"t": 0.1, "app": "pause"}, {"t": 0.1, "app": "resume"}, {"t": 0.2, "app": "unfocus"},
        {"t": 0.2, "app": "focus"}, {"t": 0.3, "network": "carrier"}, {"t": 0.5, "app": "quit"}])"),
                             nullptr);
    // 19 frames reach about 0.317 s, past the network change at 0.3 and short of the quit at 0.5.
    Frames(19);
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_FALSE(E().QuitRequested());
    Frames(100);  // the quit ends the run
    EXPECT_TRUE(E().QuitRequested());
    // The quit is due in frame 29, and the count stays there although 100 more frames were asked
    // for.
    EXPECT_EQ(E().time().FrameCount(), 29);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume", "unfocus", "focus", "quit"}));
}

TEST_F(ScriptDelivery, ClicksRunAfterTheInputOfTheirFrame) {
    std::vector<std::pair<int64_t, std::string>> clicks;
    InputScriptPlayer player(E(), *platform_, Script(R"([{"t": 0.25, "click": "Canvas/Button"}, {"t": 0.5, "click": "Nope"}])"),
                             [&](const std::string& path) {
                                 clicks.push_back({E().time().FrameCount(), path});
                                 return path != "Nope";
                             });
    Frames(40);
    ASSERT_EQ(clicks.size(), 2u);
    // 0.25 s is 15 / 60, so the click falls in frame 14.
    EXPECT_EQ(clicks[0], (std::pair<int64_t, std::string>{14, "Canvas/Button"}));
    EXPECT_EQ(clicks[1].first, 29);
    // A click counts as delivered even when its callback returns false, as it does for "Nope".
    EXPECT_EQ(player.Delivered(), 2u);
}

TEST_F(ScriptDelivery, AScriptedClickReachesTheButtonThroughTheEventSystem) {
    struct Clicks : Component {
        std::vector<int64_t> frames;
        // Asks the current engine for the frame, since a local struct cannot reach the fixture's
        // E().
        void OnPointerClick(const PointerEventData&) override { frames.push_back(Engine::Current().time().FrameCount()); }
    };
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Node* button = Node::Create("Button", canvas);
    button->AddRect();
    button->AddComponent<Image>();
    auto& clicks = button->AddComponent<Clicks>();
    auto& events = E().Service<EventSystem>();
    InputScriptPlayer player(E(), *platform_, Script(R"([{"t": 0.1, "click": "Canvas/Button"}, {"t": 0.2, "click": "Canvas/Gone"}])"),
                             [&](const std::string& path) { return events.ClickNode(path); });
    Frames(20);
    // 0.1 s is 6 / 60, so frame 5. The click at 0.2 finds no node, leaves a warning and adds no
    // frame here.
    EXPECT_EQ(clicks.frames, std::vector<int64_t>{5});
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "EventSystem: no active node 'Canvas/Gone' to click"));
}

TEST_F(ScriptDelivery, AClickWithoutAnEventSystemIsAnError) {
    // With a null callback the click is logged as an error naming its path, and the frame still
    // completes.
    InputScriptPlayer player(E(), *platform_, Script(R"([{"t": 0, "click": "Canvas/Button"}])"), nullptr);
    Frames(1);
    EXPECT_TRUE(Log().Contains(LogLevel::Error,
                               "Input script: cannot click 'Canvas/Button': this run has no event system"));
}

TEST_F(ScriptDelivery, APlayerDroppedBeforeTheEngineDeliversNothingMore) {
    {
        InputScriptPlayer player(E(), *platform_, Script(R"([{"t": 0, "back": true}, {"t": 1, "back": true}])"), nullptr);
        Frames(1);
    }
    // Runs well past 1 s, so a player still attached would have raised the count from 2 to 4.
    Frames(70);
    EXPECT_EQ(seen_.size(), 2u);  // the first back key: down and up
}

}  // namespace
