#pragma once

#include "platform/engine/EngineSystem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

class Runtime;

enum class NotificationImportance
{
    None,
    Low,
    Default,
    High,
};

struct NotificationChannel
{
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct LocalNotification
{
    int id = 0; // given when scheduled
    std::string channelId;
    std::string title;
    std::string text;
    std::string largeIcon;
    std::string smallIcon;
    int64_t fireTime = 0; // Unix seconds, on the wall clock (virtual in automation)
    int64_t shownAt = 0;  // Unix seconds it was shown; 0 while scheduled
};

// The device's local-notification service on the desktop. Channels, scheduled notifications and
// the ones shown are kept in "notifications.json" in the data folder, so they survive a restart.
// A channel holds at most one pending notification: sending on it replaces the one waiting, so a
// batch scheduled again after an interrupted run never doubles a reminder. When one is due (also
// one that fell due while the game was closed, at the next start) it leaves the schedule once
// and is recorded as shown; outside headless runs it is shown with notify-send (argument vector,
// never a shell; when the program exists). A damaged file is moved aside and a fresh schedule
// started.
class LocalNotifications : public EngineSystem
{
public:
    static constexpr const char* kFile = "notifications.json";

    explicit LocalNotifications(Runtime& runtime);

    // Adds or replaces a channel by id; false (logged) for an empty id.
    bool RegisterChannel(const NotificationChannel& channel);
    // Schedules `notification` on `channelId` in place of the one pending there; returns its id,
    // or -1 (logged) when the channel is not registered, as the phone drops such a notification.
    int SendNotification(LocalNotification notification, std::string_view channelId);
    void CancelAll();

    const std::vector<NotificationChannel>& channels() const { return mChannels; }
    const std::vector<LocalNotification>& scheduled() const { return mScheduled; }
    // Notifications that came due in this run, in the order they did.
    const std::vector<LocalNotification>& delivered() const { return mDelivered; }
    // Every notification shown on this install, oldest first (the latest kShownKept).
    const std::vector<LocalNotification>& shown() const { return mShown; }
    static constexpr size_t kShownKept = 200;

    void OnInputPhase() override;

private:
    void Load();
    void Save();

    Runtime& mRuntime;
    std::vector<NotificationChannel> mChannels;
    std::vector<LocalNotification> mScheduled;
    std::vector<LocalNotification> mDelivered;
    std::vector<LocalNotification> mShown;
    int mNextId = 1;
    int64_t mNextDue = INT64_MAX;
    bool mReportedNoNotifier = false;
};

const char* NotificationImportanceName(NotificationImportance importance);

} // namespace eng
