/*
 * Fills and schedules reminder notifications from one shared state record, and clears them again.
 * Init comes first: it loads the localisation table, caches the title and raises IsInit, and until
 * then DoNotification and CancelPush return without effect. The three Send methods differ only in
 * the delay they pass to SendNotification, which refills the shared notification and hands a copy
 * to the service under the id that Channel registers.
 */
#include "game/services/MobileNotification.h"

#include <fmt/format.h>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "game/assets/ResourceStation.h"
#include "game/core/ClassLevel.h"
#include "game/data/LocalizationTable.h"

namespace sudsy {

namespace {

struct State {
    std::string notifyTitle;
    std::shared_ptr<sudsy::LocalizationTable> localizationTable;  // the last one loaded
    bool IsInit = false;
    // Reused by each send, so its fields hold the values of the latest one.
    engine::Notification notification_Other;
    int32_t notifyNumber = 0;
};

State& S() {
    // A function-local static is built on first use, so the state exists no matter which static
    // method is called first.
    static ClassLevel<State> state(State{});
    return state.Get();
}

bool InEditor() { return engine::Engine::Current().Service<engine::Device>().IsEditor(); }

}  // namespace

engine::NotificationService& MobileNotification::Service() {
    return engine::NotificationServiceOf(engine::Engine::Current());
}

bool MobileNotification::IsInit() { return S().IsInit; }

const std::string& MobileNotification::NotifyTitle() { return S().notifyTitle; }

engine::NotificationChannel MobileNotification::Channel() {
    engine::NotificationChannel c;
    // Must equal the ID the Send methods pass, since that is how a reminder finds this channel;
    // both use `other`.
    c.id = std::string(other);
    c.name = std::string(other);
    c.description = "Notification_2";
    c.importance = 4;
    c.canBypassDnd = false;
    c.canShowBadge = true;
    c.enableLights = false;
    c.enableVibration = false;
    c.lockScreenVisibility = 0;
    return c;
}

engine::Task<void> MobileNotification::Init() {
    if (InEditor()) co_return;
    std::shared_ptr<LocalizationTable> table = co_await ResourceStation::LoadJson<LocalizationTable>();
    S().localizationTable = table;
    // Without a table the title is empty, and initialisation still goes on.
    S().notifyTitle = table ? table->LocalizationText("AppName") : std::string();
    OnInitialized();
    Service().Initialize();
}

void MobileNotification::OnInitialized() {
    // Set before CancelPush, which would otherwise stop at its own IsInit check and leave the last
    // departure's reminders scheduled.
    S().IsInit = true;
    CancelPush();
    Service().RegisterNotificationChannel(Channel());
}

void MobileNotification::DoNotification() {
    if (!S().IsInit || InEditor()) return;
    Send24HNotification();
    Send48HNotification();
    Send96HNotification();
}

void MobileNotification::CancelPush() {
    if (!S().IsInit || InEditor()) return;
    RemoveNotification();
}

void MobileNotification::RemoveNotification() {
    Service().CancelAllDisplayedNotifications();
    Service().CancelAllScheduledNotifications();
    S().notification_Other.number = 0;
}

void MobileNotification::Send24HNotification() { SendNotification(time24H, std::string(other)); }
void MobileNotification::Send48HNotification() { SendNotification(time48H, std::string(other)); }
void MobileNotification::Send96HNotification() { SendNotification(time96H, std::string(other)); }

engine::Task<void> MobileNotification::SendNotification(double hour, std::string ID) {
    // Answered from the cache after the first load, so a send at quit completes at once.
    std::shared_ptr<LocalizationTable> table = co_await ResourceStation::LoadJson<LocalizationTable>();
    S().localizationTable = table;
    engine::Notification& n = S().notification_Other;
    n.title = S().notifyTitle;
    // The number completes the text key: 1 turns "Push_Leave{}" into "Push_Leave1".
    const int which = engine::Engine::Current().random().Range(1, 3);
    n.text = table ? table->LocalizationText(fmt::format(fmt::runtime(pushText), which)) : std::string();
    // Hours become seconds counted from now: 24 gives 86400, 48 gives 172800 and 96 gives 345600.
    n.fireTime = engine::DateTime::Now().AddSeconds(hour * 3600.0);
    n.smallIcon = std::string(smallIconName);
    n.largeIcon = std::string(largeIconName);
    n.number = notiyTimes;
    // The next send overwrites the shared record, so the service is given a separate copy.
    const engine::Notification copy = n;
    Service().SendNotification(copy, ID);
}

}  // namespace sudsy
