/*
 * Lets a script look at the notifications and HTTP requests of the run and read or move the
 * virtual wall clock. The handlers keep nothing themselves: each one asks Runtime::Current() when
 * it is called, so a runtime must be current by then. Only clock writes, by replacing the epoch in
 * the runtime's settings.
 */
#include "platform/automation/EngagementCommands.h"

#include "platform/automation/AutomationDriver.h"
#include "platform/device/WallClock.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/services/LocalNotifications.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace eng
{

namespace
{

using Json = nlohmann::json;

Json Describe(const LocalNotification& n)
{
    Json entry{{"id", n.id},
               {"channel", n.channelId},
               {"title", n.title},
               {"text", n.text},
               {"largeIcon", n.largeIcon},
               {"smallIcon", n.smallIcon},
               {"fireTime", n.fireTime},
               {"fireTimeUtc", WallClock::IsoUtc(n.fireTime)}};
    // A zero shownAt is left out of the entry, so a script must test for the key before reading
    // it.
    if (n.shownAt != 0) entry["shownAt"] = n.shownAt;
    return entry;
}

Json Notifications(const Json&)
{
    auto& service = Runtime::Current().Service<LocalNotifications>();
    Json channels = Json::array();
    for (const auto& channel : service.channels())
        channels.push_back({{"id", channel.id},
                            {"name", channel.name},
                            {"description", channel.description},
                            {"importance", NotificationImportanceName(channel.importance)}});
    Json scheduled = Json::array();
    for (const auto& n : service.scheduled())
        scheduled.push_back(Describe(n));
    Json shown = Json::array();
    for (const auto& n : service.shown())
        shown.push_back(Describe(n));
    return Json{{"channels", channels}, {"scheduled", scheduled}, {"shown", shown}};
}

int64_t VirtualEpoch(const Settings& settings)
{
    // A missing setting and a value that is not an integer both give the default, so Clock has an
    // epoch to add to in either case.
    const Json* epoch = settings.Find("/automation/virtualEpoch");
    return epoch != nullptr && epoch->is_number_integer() ? epoch->get<int64_t>()
                                                          : WallClock::kDefaultVirtualEpoch;
}

// The virtual wall clock is the settings' epoch plus the run's real time, so moving it forward
// moves the epoch; nothing else of the run (frames, game time) changes.
Json Clock(const Json& command)
{
    Runtime& runtime = Runtime::Current();
    // Outside automation both reading and moving are refused, as this test stands ahead of
    // everything else.
    if (!runtime.options().automation) throw RegistryError("the wall clock is virtual only in automation");
    if (command.contains("advanceHours"))
    {
        const Json& value = command["advanceHours"];
        if (!value.is_number()) throw RegistryError("'advanceHours' must be a number of hours");
        const double hours = value.get<double>();
        constexpr double kMaxHours = 24.0 * 366.0 * 100.0;
        // The range is tested before llround, whose result is unspecified for a number too large
        // for its type.
        if (!std::isfinite(hours) || hours < 0.0 || hours > kMaxHours)
            throw RegistryError("'advanceHours' must be from 0 to 876600 hours");
        // Fractions of an hour are kept to the nearest second: 1.5 becomes 5400, and 0.0001 (0.36
        // s) becomes 0.
        const int64_t seconds = static_cast<int64_t>(std::llround(hours * 3600.0));
        // The shift is added to the epoch now in force, so moves add up: two calls with 1 hour
        // move the clock by 7200 seconds.
        runtime.settings().Set("/automation/virtualEpoch", VirtualEpoch(runtime.settings()) + seconds);
    }
    // Read after the epoch is stored, so the answer already shows the moved time.
    const int64_t now = WallClock::UnixSeconds();
    return Json{{"unix", now}, {"utc", WallClock::IsoUtc(now)}};
}

Json Requests(const Json&)
{
    Json list = Json::array();
    for (const HttpRecord& r : Runtime::Current().Service<HttpClient>().records())
        list.push_back({{"url", r.url},
                        {"done", r.done},
                        {"status", r.status},
                        {"bytes", r.bytes},
                        {"error", r.error},
                        {"redirects", r.redirects}});
    return Json{{"requests", list}};
}

} // namespace

void AddEngagementCommands(AutomationDriver& driver)
{
    driver.RegisterCommand("notifications", &Notifications);
    driver.RegisterCommand("clock", &Clock);
    driver.RegisterCommand("requests", &Requests);
}

} // namespace eng
