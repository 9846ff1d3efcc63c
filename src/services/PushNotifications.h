#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <string>
#include <vector>

namespace game
{

// One notification channel as this script fills it.
struct NotificationChannelRecord
{
    std::string Id;          // "channel_" + index
    std::string Name;        // "Default Channel"
    std::string Importance;  // "high"
    std::string Description; // "Generic notifications"

    static void Bind(eng::Binder<NotificationChannelRecord>& b);
};

// Schedules the install's batch of seven reminders once: 3 s after it starts (game time, so the
// wait runs only once the privacy panel lets time go), it fills the channels, registers them 2 s
// later and sends one notification a second, each 36 to 47 whole hours ahead, then writes
// "NotificationsSent" = 1. The texts and the switch are the ad sequencer's. A batch cut short by a
// quit is sent again in full at the next start; the platform keeps one pending notification per
// channel, so no reminder doubles. A missing text is logged and its notification skipped.
class PushNotifications : public eng::Behaviour
{
public:
    static constexpr int kChannels = 7;
    static constexpr int kMinHours = 36;
    static constexpr int kMaxHours = 47;

    std::vector<NotificationChannelRecord> channels = std::vector<NotificationChannelRecord>(kChannels);

    void Awake() override;
    void Start() override;

    void IntilizeNotification();
    void RegisterChannels();

    static void Bind(eng::Binder<PushNotifications>& b);

private:
    eng::Routine SendNotifications();
};

// The reminder texts of the settings' list: its strings in order; an entry that is not text is
// logged and read as "", so the positions of the others stay.
std::vector<std::string> ReadNotificationStrings(const eng::Json& list);

} // namespace game
