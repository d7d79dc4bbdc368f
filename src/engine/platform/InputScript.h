#pragma once
// An input script: a list of timed input events (presses, releases, clicks on nodes by path,
// the back key, application pause / resume / focus / quit, network changes) that a headless
// run plays as if a player made them. The file format is described in docs/formats.md.
//
// Times are seconds of real time since the run started, so a script keeps going while the
// game's time scale is 0 (a paused game, a tutorial popup).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

struct ScriptEvent {
    enum class Kind { Press, Release, Click, Back, Pause, Resume, Focus, Unfocus, Quit, Network };
    double t = 0;
    Kind kind = Kind::Press;
    std::optional<Vec2> position;  // press / release: screen pixels; none = the screen's centre
    std::string path;              // click: the node path, such as "Canvas/Button"
    int network = 0;               // network: 0 none, 1 carrier, 2 local network
};

struct InputScript {
    std::vector<ScriptEvent> events;  // in order of time; equal times keep the file's order
};

struct InputScriptResult {
    InputScript script;
    std::string error;  // empty when the script is fine; otherwise names the source and event
};

// `source` names the script in error messages (usually its file name).
InputScriptResult ParseInputScript(std::string_view text, std::string_view source);
InputScriptResult LoadInputScript(const std::filesystem::path& file);

}  // namespace engine
