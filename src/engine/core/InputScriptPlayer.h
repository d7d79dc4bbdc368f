#pragma once
// Plays an input script into a headless run. Each event reaches the engine in the first frame
// whose real time has reached its `t`: pointer, key, application and network events through
// HeadlessPlatform::Inject (so they arrive with that frame's input, exactly as a player's
// would), clicks on a node by path through the click handler right after that frame's input.
//
// The headless clock advances exactly HeadlessPlatform::kFrameSeconds per frame, so the player
// knows the next frame's time at the end of the current one and injects ahead.
//
// Network events are platform events: the device service, when it runs, turns them into the
// reachability the game reads.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/InputScript.h"

namespace engine {

class Engine;
class HeadlessPlatform;

class InputScriptPlayer {
public:
    // Clicks the node at `path`; false (and a line in the log) when there is no such node.
    using ClickHandler = std::function<bool(const std::string& path)>;

    // Starts playing at once: events due in the engine's next frame are injected now.
    InputScriptPlayer(Engine& engine, HeadlessPlatform& platform, InputScript script, ClickHandler click);
    ~InputScriptPlayer();
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

    // Events handed to the engine so far.
    size_t Delivered() const;
    bool Finished() const;

private:
    struct State;
    std::shared_ptr<State> state_;  // the engine's frame hooks hold it weakly
};

}  // namespace engine
