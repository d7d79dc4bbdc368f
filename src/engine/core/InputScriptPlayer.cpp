/*
 * Feeds a script's events to a headless engine one frame ahead of their due time. The constructor
 * injects what is due in the first frame, and after that the Present hook does so for the
 * following one. Platform events are injected at once, whereas clicks wait in clicksDue until the
 * AfterInput hook runs them. The state is shared with both hooks through weak pointers.
 */
#include "engine/core/InputScriptPlayer.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"

namespace engine {

namespace {
// Accumulated clocks drift by a few ulps; an event due within this is due.
constexpr double kEpsilon = 1e-9;
}  // namespace

struct InputScriptPlayer::State {
    Engine& engine;
    HeadlessPlatform& platform;
    InputScript script;
    ClickHandler click;
    size_t next = 0;
    size_t delivered = 0;
    std::vector<std::string> clicksDue;  // for the frame now running

    // Takes events in script order and stops at the first one not yet due, so the script must be
    // sorted by `t`: an early event behind a later one waits for it.
    void InjectDueInNextFrame() {
        const double nextFrameTime = engine.time().RealTime() + HeadlessPlatform::kFrameSeconds;
        while (next < script.events.size() && script.events[next].t <= nextFrameTime + kEpsilon) {
            const ScriptEvent& e = script.events[next++];
            if (e.kind == ScriptEvent::Kind::Click) {
                clicksDue.push_back(e.path);
            } else {
                // Counted on injection, while a click is counted when RunClicks reaches it.
                Inject(e);
                ++delivered;
            }
        }
    }

    void Inject(const ScriptEvent& e) {
        using K = ScriptEvent::Kind;
        using T = PlatformEvent::Type;
        PlatformEvent p{T::Quit};
        switch (e.kind) {
            case K::Press:
            case K::Release:
                p.type = e.kind == K::Press ? T::PointerDown : T::PointerUp;
                // A press or release without a position lands at the centre of the screen.
                p.position = e.position.value_or(platform.ScreenSize() * 0.5f);
                break;
            case K::Back:
                p.type = T::KeyDown;
                p.key = Key::Escape;
                // Back is a full key stroke: the down goes out here and the up through the shared
                // call below, yet it counts as one delivered event.
                platform.Inject(p);
                p.type = T::KeyUp;
                break;
            case K::Pause: p.type = T::Pause; break;
            case K::Resume: p.type = T::Resume; break;
            case K::Focus: p.type = T::FocusGained; break;
            case K::Unfocus: p.type = T::FocusLost; break;
            case K::Quit: p.type = T::Quit; break;
            case K::Network:
                p.type = T::NetworkChange;
                p.value = e.network;
                break;
            case K::Click: return;  // not a platform event
        }
        platform.Inject(p);
    }

    void RunClicks() {
        for (const std::string& path : clicksDue) {
            // Counted even when there is no handler or the click finds no node.
            ++delivered;
            if (!click) {
                LogError(fmt::format("Input script: cannot click '{}': this run has no event system", path));
            } else {
                click(path);  // the event system logs a path that finds no node
            }
        }
        clicksDue.clear();
    }
};

InputScriptPlayer::InputScriptPlayer(Engine& engine, HeadlessPlatform& platform, InputScript script,
                                     ClickHandler click)
    : state_(std::make_shared<State>(State{engine, platform, std::move(script), std::move(click), 0, 0, {}})) {
    // The hooks stay with the engine after the player is gone; lock() then fails and they do
    // nothing.
    std::weak_ptr<State> weak = state_;
    engine.AddPhaseHook(FramePhase::AfterInput, [weak] {
        if (auto s = weak.lock()) s->RunClicks();
    });
    engine.AddPhaseHook(FramePhase::Present, [weak] {
        if (auto s = weak.lock()) s->InjectDueInNextFrame();
    });
    state_->InjectDueInNextFrame();
}

InputScriptPlayer::~InputScriptPlayer() = default;

size_t InputScriptPlayer::Delivered() const { return state_->delivered; }

// Reading the whole script is not enough, since its last clicks may still be waiting for
// AfterInput.
bool InputScriptPlayer::Finished() const {
    return state_->next == state_->script.events.size() && state_->clicksDue.empty();
}

}  // namespace engine
