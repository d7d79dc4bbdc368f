/*
 * Composes event names and sends them to the analytics service through one gate, SendAnalytics.
 * The gate asks the cheat query first, then makes sure the user id is set, and only then runs the
 * callback that logs the event. The init flag and the query are shared by the static methods
 * through two accessor functions.
 */
#include "game/services/AnalyticsSystem.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/services/AnalyticsService.h"
#include "game/assets/ResourceStation.h"
#include "game/core/ClassLevel.h"
#include "game/data/AnalyticsTable.h"
#include "game/services/AnalyticsType.h"

namespace sudsy {

namespace {

// The static is built on first use, so it does not depend on the initialisation order of other
// globals.
ClassLevel<bool>& InitFlag() {
    static ClassLevel<bool> flag(false);
    return flag;
}

ClassLevel<std::function<bool()>>& CheatQuery() {
    static ClassLevel<std::function<bool()>> query(nullptr);
    return query;
}

void Send(const std::string& name) {
    engine::AnalyticsServiceOf(engine::Engine::Current()).LogEvent(name);
}

// WatchAds_ with Revive gives WatchAds_Revive. The suffix comes from the enum's name table, so
// changing an entry there changes the event that is sent.
std::string AdEvent(std::string_view prefix, AnalyticsType type) { return std::string(prefix) + std::string(EnumName(type)); }

}  // namespace

bool AnalyticsSystem::IsInit() { return InitFlag().Get(); }

void AnalyticsSystem::SetCheatQuery(std::function<bool()> query) { CheatQuery().Set(std::move(query)); }

bool AnalyticsSystem::CanCheat() {
    const auto& query = CheatQuery().Get();
    return query && query();
}

void AnalyticsSystem::SendAnalytics(const std::function<void()>& analyticsCallBack) {
    // Asked again for each event and before Init, so a run that cheats from the start leaves the
    // user id unset as well.
    if (CanCheat()) return;
    Init();
    if (analyticsCallBack) analyticsCallBack();
}

void AnalyticsSystem::Init() {
    if (InitFlag().Get()) return;
    engine::Engine& e = engine::Engine::Current();
    engine::AnalyticsServiceOf(e).SetUserId(e.Service<engine::Device>().DeviceUniqueIdentifier());
    InitFlag().Set(true);
}

void AnalyticsSystem::WatchAds_Revive() {
    SendAnalytics([] { Send(AdEvent(WatchAdsName, AnalyticsType::Revive)); });
}

void AnalyticsSystem::FinishAds_Revive() {
    SendAnalytics([] { Send(AdEvent(FinishAdsName, AnalyticsType::Revive)); });
}

void AnalyticsSystem::WatchAds_GetItem() {
    SendAnalytics([] { Send(AdEvent(WatchAdsName, AnalyticsType::GetItem)); });
}

void AnalyticsSystem::FinishAds_GetItem() {
    SendAnalytics([] { Send(AdEvent(FinishAdsName, AnalyticsType::GetItem)); });
}

engine::Task<void> AnalyticsSystem::AnalyScoreRecord(int32_t score) {
    std::shared_ptr<AnalyticsTable> table = co_await ResourceStation::LoadJson<AnalyticsTable>();
    if (!table) co_return;
    for (int32_t i = 0; i < table->Count(); ++i) {
        // Rows are looked up by their index as text, so the table's keys are expected to run from
        // 0 to Count minus 1.
        const std::string key = std::to_string(i);
        // Skips the row but goes on, so the rows need not be sorted. With minimums of 100, 200 and
        // 300, a score of 250 sends the first two events.
        if (score < table->ScoreMin(key)) continue;
        const std::string name = table->Score(key);
        // Capturing the local by reference works because the gate runs the callback before it
        // returns.
        SendAnalytics([&name] { Send(name); });
    }
}

}  // namespace sudsy
