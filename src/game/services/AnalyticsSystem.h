#pragma once
// Named custom events to the analytics service: the revive ad's watch and finish, and one event
// per score threshold of the analytics table that a play's score reached. Everything passes one
// gate, which identifies the user on first use and sends nothing while the debug overlay's
// cheat flag is set.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/task/Task.h"

namespace sudsy {

class AnalyticsSystem {
public:
    static constexpr std::string_view WatchAdsName = "WatchAds_";
    static constexpr std::string_view FinishAdsName = "FinishAds_";

    // True once an event has passed the gate in this run.
    static bool IsInit();
    // The gate: nothing while cheating; otherwise Init, then the callback (one event).
    static void SendAnalytics(const std::function<void()>& analyticsCallBack);
    // Once: the analytics service's user id becomes the device's unique identifier.
    static void Init();

    static void WatchAds_Revive();
    static void FinishAds_Revive();
    static void WatchAds_GetItem();
    static void FinishAds_GetItem();
    // One event per row of the analytics table whose ScoreMin the score reaches, in row order.
    static engine::Task<void> AnalyScoreRecord(int32_t score);

    // Where the gate reads the debug overlay's cheat flag. Unset: never cheating.
    static void SetCheatQuery(std::function<bool()> query);
    static bool CanCheat();
};

}  // namespace sudsy
