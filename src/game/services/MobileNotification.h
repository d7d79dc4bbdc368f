#pragma once
// Reminders for a player who has left: each time the game goes to the background or quits,
// three notifications 24, 48 and 96 hours later, titled with the game's localised name and
// showing one of two localised reminder texts; all are cancelled when the game has the focus
// again. Nothing is scheduled or cancelled inside the desktop editor (--editor).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/NotificationService.h"
#include "engine/task/Task.h"

namespace sudsy {

class MobileNotification {
public:
    static constexpr std::string_view pushText = "Push_Leave{}";
    static constexpr std::string_view smallIconName = "icon_small";
    static constexpr std::string_view largeIconName = "icon_large";
    static constexpr std::string_view other = "Other";
    static constexpr double time8H = 8.0;
    static constexpr double time24H = 24.0;
    static constexpr double time48H = 48.0;
    static constexpr double time96H = 96.0;
    static constexpr int32_t notiyTimes = 1;

    // Loads the texts, cancels what the last departure scheduled and registers the channel.
    static engine::Task<void> Init();
    static bool IsInit();
    static const std::string& NotifyTitle();

    // Schedules the three reminders (after init, outside the editor).
    static void DoNotification();
    // Cancels every scheduled and shown notification (after init, outside the editor).
    static void CancelPush();
    // The same without the checks.
    static void RemoveNotification();
    static void Send24HNotification();
    static void Send48HNotification();
    static void Send96HNotification();

    // The channel the reminders go to.
    static engine::NotificationChannel Channel();

private:
    static void OnInitialized();
    static engine::Task<void> SendNotification(double hour, std::string ID);
    static engine::NotificationService& Service();
};

}  // namespace sudsy
