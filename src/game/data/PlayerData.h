#pragma once
// The saved record: the cats the player owns, a progress counter per way of unlocking, and the
// version and local time of the last save.
//
// Saved text (compact JSON, members in this order):
//   {"AppVersion":"0.1.0","CloseAppTime":"2026-12-23T14:36:05.12+08:00","Score":0,
//    "CatSaveData":{"Cat01":{"ID":"Cat01","Unlocked":true,"IsNew":true}},
//    "GetWayProgress":{"MaxScore":120,"PlayTimes":3}}
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/OrderedMap.h"
#include "game/data/CatSaveData.h"
#include "game/data/eGetWay.h"

namespace sudsy {

// A text that is no saved record; the message says where it went wrong.
struct SaveRecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PlayerData {
public:
    // Empty version, now as the close time, score 0, no cats, no counters.
    PlayerData();

    std::string AppVersion;
    engine::DateTime CloseAppTime;
    int32_t Score = 0;
    engine::OrderedMap<std::string, sudsy::CatSaveData> CatSaveData;  // in the order added
    engine::OrderedMap<eGetWay, int64_t> GetWayProgress;                // in the order first set

    void SetDefault() { Score = 0; }

    // The saved text. Never throws: a text field that is not valid UTF-8 has its bad bytes
    // replaced.
    std::string ToJson() const;
    // Reads a saved text; a member the text lacks keeps its new-record value. Throws
    // SaveRecordError when the text is no record.
    static PlayerData FromJson(std::string_view text);
};

}  // namespace sudsy
