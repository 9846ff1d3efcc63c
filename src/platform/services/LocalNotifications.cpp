/*
 * Keeps channels and a schedule of notifications, and hands over those that have come due. Sending
 * puts an entry into the schedule; OnInputPhase later moves it to the shown history and to this
 * run's delivered list, and starts notify-send where that is possible. mNextDue caches the
 * earliest fire time, so an ordinary frame costs one comparison; code that changes the schedule
 * must keep it right. Each change rewrites the whole JSON file, which the constructor reads back.
 */
#include "platform/services/LocalNotifications.h"

#include "platform/device/ChildProcess.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/WallClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/DataFolder.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace eng
{

namespace
{

// Indexed by the enum's value in both directions, so the order must match NotificationImportance.
constexpr std::array<const char*, 4> kImportanceNames = {"none", "low", "default", "high"};

NotificationImportance ImportanceFromName(const std::string& name)
{
    for (size_t i = 0; i < kImportanceNames.size(); ++i)
    {
        if (name == kImportanceNames[i]) return static_cast<NotificationImportance>(i);
    }
    // An unknown name does not make the file count as damaged; the channel just gets the default
    // importance.
    return NotificationImportance::Default;
}

// "fireTimeUtc" is there for people reading the file; FromJson takes the time from "fireTime"
// alone.
nlohmann::json ToJson(const LocalNotification& n)
{
    return {{"id", n.id},
            {"channel", n.channelId},
            {"title", n.title},
            {"text", n.text},
            {"largeIcon", n.largeIcon},
            {"smallIcon", n.smallIcon},
            {"fireTime", n.fireTime},
            {"fireTimeUtc", WallClock::IsoUtc(n.fireTime)},
            {"shownAt", n.shownAt}};
}

LocalNotification FromJson(const nlohmann::json& n)
{
    // The values are positional and follow the field order of LocalNotification. A missing id,
    // channel or fireTime throws, which makes Load give up the whole file; the other fields have
    // fallbacks.
    return {n.at("id").get<int>(),
            n.at("channel").get<std::string>(),
            n.value("title", ""),
            n.value("text", ""),
            n.value("largeIcon", ""),
            n.value("smallIcon", ""),
            n.at("fireTime").get<int64_t>(),
            n.value("shownAt", int64_t{0})};
}

} // namespace

const char* NotificationImportanceName(NotificationImportance importance)
{
    // A value outside the enum, even a negative one, becomes an index past the table and yields
    // "default".
    size_t index = static_cast<size_t>(importance);
    return index < kImportanceNames.size() ? kImportanceNames[index] : "default";
}

LocalNotifications::LocalNotifications(Runtime& runtime) : mRuntime(runtime)
{
    Load();
}

void LocalNotifications::Load()
{
    DataFolder folder(mRuntime);
    std::optional<std::string> text = folder.ReadText(kFile);
    if (!text) return;
    try
    {
        nlohmann::json document = nlohmann::json::parse(*text);
        // The lists are read into locals first, so an entry that throws halfway leaves the members
        // as they were.
        std::vector<NotificationChannel> channels;
        std::vector<LocalNotification> scheduled;
        for (const nlohmann::json& c : document.at("channels"))
        {
            channels.push_back({c.at("id").get<std::string>(), c.value("name", ""),
                                c.value("description", ""),
                                ImportanceFromName(c.value("importance", "default"))});
        }
        for (const nlohmann::json& n : document.at("scheduled"))
            scheduled.push_back(FromJson(n));
        std::vector<LocalNotification> shown;
        // Unlike the other two lists this one may be absent without the file counting as damaged.
        if (document.contains("shown"))
        {
            for (const nlohmann::json& n : document.at("shown"))
                shown.push_back(FromJson(n));
        }
        mChannels = std::move(channels);
        mScheduled = std::move(scheduled);
        mShown = std::move(shown);
        // The counter starts at 1 or more and is then raised above each scheduled id: a stored 3
        // with a pending id 7 becomes 8, so a new notification cannot share an id with a waiting
        // one.
        mNextId = std::max(1, document.value("nextId", 1));
        for (const LocalNotification& n : mScheduled)
        {
            mNextId = std::max(mNextId, n.id + 1);
            mNextDue = std::min(mNextDue, n.fireTime);
        }
    }
    catch (const nlohmann::json::exception& error)
    {
        Log::Error(std::string("Notifications: '") + kFile + "' is damaged (" + error.what() +
                   "); it is moved aside and a fresh schedule started");
        folder.MoveAside(kFile);
    }
}

void LocalNotifications::Save()
{
    nlohmann::json channels = nlohmann::json::array();
    for (const NotificationChannel& c : mChannels)
    {
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", NotificationImportanceName(c.importance)}});
    }
    nlohmann::json scheduled = nlohmann::json::array();
    for (const LocalNotification& n : mScheduled)
        scheduled.push_back(ToJson(n));
    nlohmann::json shown = nlohmann::json::array();
    for (const LocalNotification& n : mShown)
        shown.push_back(ToJson(n));
    nlohmann::json document = {
        {"channels", channels}, {"scheduled", scheduled}, {"shown", shown}, {"nextId", mNextId}};
    // Invalid UTF-8 in a title or text is replaced, because by default dump() would throw on it.
    DataFolder(mRuntime).WriteText(kFile,
                                   document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool LocalNotifications::RegisterChannel(const NotificationChannel& channel)
{
    if (channel.id.empty())
    {
        Log::Error("Notifications: a channel needs an id; not registered");
        return false;
    }
    auto found = std::find_if(mChannels.begin(), mChannels.end(),
                              [&](const NotificationChannel& c) { return c.id == channel.id; });
    // Replacing in place keeps the channel's position and leaves a notification pending on it
    // untouched.
    if (found != mChannels.end())
        *found = channel;
    else
        mChannels.push_back(channel);
    Save();
    return true;
}

int LocalNotifications::SendNotification(LocalNotification notification, std::string_view channelId)
{
    // Checked before an id is taken or the schedule changed, so a dropped notification leaves no
    // trace but the warning.
    bool known = std::any_of(mChannels.begin(), mChannels.end(),
                             [&](const NotificationChannel& c) { return c.id == channelId; });
    if (!known)
    {
        Log::Warning("Notifications: channel '" + std::string(channelId) +
                     "' is not registered; notification dropped");
        return -1;
    }
    notification.channelId = std::string(channelId);
    // The id, channel and shown time passed in by the caller are overwritten; the remaining fields
    // are kept as given.
    notification.id = mNextId++;
    notification.shownAt = 0;
    std::erase_if(mScheduled, [&](const LocalNotification& n) { return n.channelId == channelId; });
    // Worked out afresh, since the entry just removed may have been the earliest. With 100 pending
    // on A and 200 on B, sending 300 on A gives min(300, 200) = 200.
    mNextDue = notification.fireTime;
    for (const LocalNotification& n : mScheduled)
        mNextDue = std::min(mNextDue, n.fireTime);
    mScheduled.push_back(std::move(notification));
    Save();
    return mScheduled.back().id;
}

void LocalNotifications::CancelAll()
{
    mScheduled.clear();
    // INT64_MAX stands for "nothing waiting", so a later std::min takes whatever real time comes.
    // The shown and delivered lists are not affected by cancelling.
    mNextDue = INT64_MAX;
    Save();
}

void LocalNotifications::OnInputPhase()
{
    if (mScheduled.empty()) return;
    const int64_t now = WallClock::UnixSeconds();
    if (now < mNextDue) return;
    std::vector<LocalNotification> due;
    // Rebuilt in the same pass from the entries that stay. At time 150, with fire times 100, 200
    // and 300, the first moves to `due` and mNextDue becomes 200.
    mNextDue = INT64_MAX;
    std::erase_if(mScheduled,
                  [&](const LocalNotification& n)
                  {
                      if (n.fireTime <= now)
                      {
                          due.push_back(n);
                          return true;
                      }
                      mNextDue = std::min(mNextDue, n.fireTime);
                      return false;
                  });
    // The schedule is in sending order, so the batch is sorted to be recorded and shown by fire
    // time.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    for (LocalNotification& n : due)
    {
        n.shownAt = now;
        mShown.push_back(n);
    }
    // Drops the oldest from the front: 203 entries lose the first 3. The size check keeps the end
    // iterator from going before begin().
    if (mShown.size() > kShownKept)
        mShown.erase(mShown.begin(), mShown.end() - static_cast<std::ptrdiff_t>(kShownKept));
    // Written before anything is shown, so a run that stops during the loop below does not deliver
    // the same entries again at the next start.
    Save();
    // The program is looked up only when something is due, and not at all in a headless run.
    const bool show = !mRuntime.options().headless && child_process::IsOnPath("notify-send");
    if (!mRuntime.options().headless && !show && !mReportedNoNotifier)
    {
        Log::Warning(
            "Notifications: notify-send is not installed; due notifications are recorded, not shown");
        mReportedNoNotifier = true;
    }
    const std::string& appName = mRuntime.Service<DeviceInfo>().productName();
    for (LocalNotification& n : due)
    {
        Log::Info("Notification due: " + n.title + " - " + n.text);
        if (show)
        {
            std::vector<std::string> argv = {"notify-send"};
            if (!appName.empty()) argv.insert(argv.end(), {"--app-name", appName});
            // "--" ends the options, so a title that starts with '-' is still shown as a title.
            argv.insert(argv.end(), {"--", n.title, n.text});
            std::string failure = child_process::SpawnDetached(argv);
            // A failed start is only logged; the entry still counts as shown and delivered.
            if (!failure.empty()) Log::Warning("Notifications: " + failure);
        }
        // Moving is fine here, as mShown already received its own copy above.
        mDelivered.push_back(std::move(n));
    }
}

} // namespace eng
