/*
 * Sends one reminder per channel through a chain of delayed steps. Start arms
 * IntilizeNotification, which fills the channel records and arms RegisterChannels, which hands
 * them to the platform service and starts the SendNotifications coroutine. The steps share the
 * channels vector and the stored kNotificationsSent flag, tested in the first step and set at the
 * end of the last. Registering and sending must agree on the channel ids, which both derive from
 * the index. ReadNotificationStrings stands apart from the chain and turns a JSON list into texts.
 */
#include "services/PushNotifications.h"

#include "ads/AdsLoader.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/WallClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LocalNotifications.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game
{

namespace
{

constexpr const char* kReminder =
    "<color=red>Local Notification:</color> Make sure you have entered strings in "
    "AdsLoader NotificationStrings";

// The match is exact and case-sensitive, so "High" or an unknown name falls through to Default.
// IntilizeNotification writes "high", which registers as High.
eng::NotificationImportance ImportanceOf(const std::string& name)
{
    if (name == "high") return eng::NotificationImportance::High;
    if (name == "low") return eng::NotificationImportance::Low;
    if (name == "none") return eng::NotificationImportance::None;
    return eng::NotificationImportance::Default;
}

} // namespace

// The notification service starts with the game, so reminders that fell due while it was closed
// are shown at once, before anything is scheduled.
void PushNotifications::Awake()
{
    eng::Runtime::Current().Service<eng::LocalNotifications>();
}

void PushNotifications::Start()
{
    Invoke(&PushNotifications::IntilizeNotification, 3.0f);
}

void PushNotifications::IntilizeNotification()
{
    AdsLoader* ads = AdsLoader::instance.Get();
    // Returning here arms no further step and leaves the flag unset, so the next start checks the
    // switch again.
    if (ads == nullptr || !ads->SendNotifications) return;
    eng::Log::Info(kReminder);
    AdsLoader::DebugLog(kReminder);
    // Tested after the reminder is logged, so the reminder appears at each start with the switch
    // on, even once the batch is out.
    if (eng::PlayerPrefs::GetInt(kNotificationsSent, 0) != 0) return;
    eng::Log::Info("Creating Channels....");
    for (size_t i = 0; i < channels.size(); ++i)
    {
        NotificationChannelRecord& channel = channels[i];
        // SendNotifications rebuilds this id from the index instead of reading it back, so the two
        // formats have to change together.
        channel.Id = "channel_" + std::to_string(i);
        channel.Name = "Default Channel";
        channel.Importance = "high";
        channel.Description = "Generic notifications";
        eng::Log::Info(fmt::format("Channels{} - {} created.", i, channel.Id));
    }
    Invoke(&PushNotifications::RegisterChannels, 2.0f);
}

void PushNotifications::RegisterChannels()
{
    eng::Log::Info("Registering Channels ");
    auto& service = eng::Runtime::Current().Service<eng::LocalNotifications>();
    for (const NotificationChannelRecord& channel : channels)
    {
        service.RegisterChannel(
            {channel.Id, channel.Name, channel.Description, ImportanceOf(channel.Importance)});
        eng::Log::Info("Registered Channel " + channel.Id);
    }
    StartCoroutine(SendNotifications());
}

eng::Routine PushNotifications::SendNotifications()
{
    for (size_t i = 0; i < channels.size(); ++i)
    {
        co_await eng::WaitForSeconds(1.0f);
        // Looked up again after each wait, because the sequencer may have gone while the coroutine
        // was suspended.
        AdsLoader* ads = AdsLoader::instance.Get();
        const std::string channelId = "channel_" + std::to_string(i);
        // With 5 texts, indexes 5 and 6 are logged and skipped. An entry that is present but empty
        // passes this test.
        if (ads == nullptr || i >= ads->NotificationStrings.size())
        {
            eng::Log::Error(fmt::format("Local Notification: no text for notification {} (AdsLoader "
                                        "NotificationStrings has {} entries); it is not sent",
                                        i, ads == nullptr ? 0 : ads->NotificationStrings.size()));
            continue;
        }
        eng::Runtime& runtime = eng::Runtime::Current();
        eng::LocalNotification notification;
        notification.title = runtime.Service<eng::DeviceInfo>().productName();
        notification.text = ads->NotificationStrings[i];
        notification.largeIcon = "icon_0";
        notification.smallIcon = "icon_1";
        // The + 1 makes kMaxHours itself a possible draw. 36 hours add 129600 s and 47 add 169200
        // s; the product is computed in 64 bits.
        const int hours = eng::Random::For("notifications").Range(kMinHours, kMaxHours + 1);
        notification.fireTime = eng::WallClock::UnixSeconds() + int64_t{hours} * 3600;
        runtime.Service<eng::LocalNotifications>().SendNotification(std::move(notification), channelId);
        eng::Log::Info(fmt::format("Notification sent: {}", i));
    }
    // Reached after the whole loop, so skipped texts also count as done and are not tried at a
    // later start.
    eng::PlayerPrefs::SetInt(kNotificationsSent, 1);
}

std::vector<std::string> ReadNotificationStrings(const eng::Json& list)
{
    std::vector<std::string> texts;
    for (const eng::Json& entry : list)
    {
        if (entry.is_string())
        {
            texts.push_back(entry.get<std::string>());
            continue;
        }
        // One text is pushed per entry, so texts.size() is the index of the current one: for ["a",
        // 5, "b"] the warning names 1 and the result is "a", "", "b".
        eng::Log::Warning(fmt::format(
            "Local Notification: notification text {} is not a string; it reads \"\"", texts.size()));
        texts.emplace_back();
    }
    return texts;
}

void NotificationChannelRecord::Bind(eng::Binder<NotificationChannelRecord>& b)
{
    b.MB_FIELD(Id).MB_FIELD(Name).MB_FIELD(Importance).MB_FIELD(Description);
}

void PushNotifications::Bind(eng::Binder<PushNotifications>& b)
{
    b.MB_FIELD(channels, eng::FieldLimits::FixedSize()).MB_OP(IntilizeNotification).MB_OP(RegisterChannels);
}

REGISTER_RECORD(NotificationChannelRecord);
REGISTER_CLASS(PushNotifications, eng::Behaviour);

} // namespace game
