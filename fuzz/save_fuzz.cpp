// The saved-record parser on any text: it either reads a record or throws SaveRecordError, and
// a record that was read writes a text that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "game/data/PlayerData.h"

using namespace sudsy;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine engine;  // no log sinks
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string written;
    try {
        written = PlayerData::FromJson(text).ToJson();
    } catch (const SaveRecordError&) {
        return 0;  // the documented failure
    }
    try {
        if (PlayerData::FromJson(written).ToJson() != written) std::abort();
    } catch (const SaveRecordError&) {
        std::abort();  // what the game writes must always read back
    }
    return 0;
}
