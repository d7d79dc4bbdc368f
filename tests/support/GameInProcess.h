#pragma once
// The whole game in the test's own process on the headless clock, set up as the executable sets
// itself up (the built content, a data folder of the test's own), for tests that walk its screens
// by node path and read what it holds and logs.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/EventSystem.h"

namespace testsupport {

inline const std::filesystem::path kBuiltContent = std::filesystem::path(SUDSY_BINARY_DIR) / "content";

struct GameSetup {
    std::filesystem::path data;  // a folder under the test's own temporary folder
    uint64_t seed = 3;
    std::string locale = "en";
    engine::Vec2 screen{};  // zero: the headless default, 1080x1920
    // What a test sets besides, before the services come up (version, ads, reachability, cache).
    std::function<void(engine::Engine&)> prepare;
};

class GameInProcess {
public:
    explicit GameInProcess(const GameSetup& setup) : engine_({setup.seed}) {
        engine_.log().AddSink(std::unique_ptr<engine::LogSink>(log_ = new engine::CaptureSink()));
        auto& device = engine_.Service<engine::Device>();
        device.SetDataFolder(setup.data);
        device.SetLocaleOverride(setup.locale);
        engine_.Service<engine::AssetStore>().SetContentRoot(kBuiltContent);
        if (setup.prepare) setup.prepare(engine_);
        sudsy::app::InstallPersistentServices(engine_);
        auto platform = std::make_unique<engine::HeadlessPlatform>();
        if (setup.screen.x > 0 && setup.screen.y > 0) platform->SetScreenSize(setup.screen);
        headless_ = platform.get();
        engine_.SetPlatform(std::move(platform));
        sudsy::app::InstallFrameServices(engine_);
        sudsy::app::StartGame(engine_);
    }
    GameInProcess(const GameInProcess&) = delete;
    GameInProcess& operator=(const GameInProcess&) = delete;

    // Frames until `done` holds (`each` before every frame); false after `limit` frames.
    bool Until(const std::function<bool()>& done, int limit, const std::function<void()>& each = {}) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (each) each();
            engine_.RunFrame();
        }
        return done();
    }
    void Frames(int n) { Until([] { return false; }, n); }
    // A click on the button at this node path, as the event system gives it.
    bool Click(const std::string& path) { return engine_.Service<engine::EventSystem>().ClickNode(path); }
    // A press and release at the node's centre on the screen, a frame each.
    bool ClickOn(engine::Node& node) {
        auto& events = engine_.Service<engine::EventSystem>();
        engine::Vec2 at;
        if (!events.NodeScreenCenter(node, at)) return false;
        events.Press(at);
        engine_.RunFrame();
        events.Release(at);
        engine_.RunFrame();
        return true;
    }
    // A finger down and up on the play area, the release in the next frame.
    void Tap(engine::Vec2 at = {540, 1300}) {
        headless_->Inject({engine::PlatformEvent::Type::PointerDown, at});
        engine_.RunFrame();
        headless_->Inject({engine::PlatformEvent::Type::PointerUp, at});
    }
    // A key pressed and released, a frame each.
    void Key(engine::Key key) {
        engine::PlatformEvent down{engine::PlatformEvent::Type::KeyDown};
        down.key = key;
        headless_->Inject(down);
        engine_.RunFrame();
        engine::PlatformEvent up{engine::PlatformEvent::Type::KeyUp};
        up.key = key;
        headless_->Inject(up);
        engine_.RunFrame();
    }
    void Inject(engine::PlatformEvent::Type type) { headless_->Inject({type}); }
    // The application's quit, as the executable ends: the game saves its folder.
    void Quit() {
        sudsy::app::QuitWatch quit(engine_);
        quit.Finish();
    }
    engine::Engine& E() { return engine_; }
    engine::CaptureSink& Log() { return *log_; }
    // The lines logged at these levels, one a line.
    std::string LinesAt(std::initializer_list<engine::LogLevel> levels) const {
        std::string all;
        for (const auto& l : log_->lines)
            for (engine::LogLevel level : levels)
                if (l.level == level) all += l.text + "\n";
        return all;
    }

protected:
    engine::Engine engine_;
    engine::CaptureSink* log_ = nullptr;
    engine::HeadlessPlatform* headless_ = nullptr;
};

}  // namespace testsupport
