#pragma once
// Local notifications: channels, notifications scheduled for a fire time, and cancelling all
// that are scheduled or shown. A phone hands them to its notification service; the desktop
// keeps them in "notifications.json" in the data folder (format in docs/formats.md), replaced
// atomically on every change, so the file always holds a whole schedule. The desktop has no
// tray: a notification whose fire time has passed counts as shown.
//
// Reach it with NotificationServiceOf(engine); tests install their own with
// engine.SetService<NotificationService>(...).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"

namespace engine {

class Engine;

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // 0 none .. 4 high
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = false;
    int lockScreenVisibility = 0;  // -1 secret, 0 private, 1 public
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    DateTime fireTime;
    int number = 0;  // the badge number
};

struct ScheduledNotification {
    int id = 0;
    std::string channel;
    Notification notification;
};

struct NotificationSchedule {
    int nextId = 1;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
};

struct NotificationScheduleResult {
    NotificationSchedule schedule;
    std::vector<std::string> errors;  // each names the source and the place
};

// `source` names the text in messages. What does not fit is left out with an error; the rest
// is kept.
NotificationScheduleResult ParseNotificationSchedule(std::string_view text, std::string_view source);
std::string WriteNotificationSchedule(const NotificationSchedule& schedule);

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void Initialize() = 0;
    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    // Schedules a copy on the channel; gives the id the service assigned (0 when refused).
    virtual int SendNotification(const Notification& notification, const std::string& channelId) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual void CancelAllDisplayedNotifications() = 0;
};

class DesktopNotifications final : public NotificationService {
public:
    static constexpr const char* kFileName = "notifications.json";

    DesktopNotifications(Engine& engine, std::filesystem::path folder);
    // Reads the file (once; later calls do nothing).
    void Initialize() override;
    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    int SendNotification(const Notification& notification, const std::string& channelId) override;
    void CancelAllScheduledNotifications() override;
    void CancelAllDisplayedNotifications() override;

    const NotificationSchedule& Schedule() const { return schedule_; }
    std::filesystem::path File() const { return folder_ / kFileName; }

private:
    void Save();
    bool IsDue(const ScheduledNotification& n) const;

    Engine& engine_;
    std::filesystem::path folder_;
    NotificationSchedule schedule_;
    bool initialized_ = false;
};

NotificationService& NotificationServiceOf(Engine& engine);

}  // namespace engine
