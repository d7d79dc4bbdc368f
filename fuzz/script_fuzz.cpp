// Input scripts come from outside: any bytes must give a script or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::InputScriptResult r = engine::ParseInputScript(text, "fuzz.json");
    // A rejected script carries no events; an accepted one is ordered by time.
    if (!r.error.empty() && !r.script.events.empty()) __builtin_trap();
    for (size_t i = 1; i < r.script.events.size(); ++i)
        if (r.script.events[i - 1].t > r.script.events[i].t) __builtin_trap();
    return 0;
}
