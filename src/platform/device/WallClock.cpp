/*
 * Supplies the current date and time and formats it as UTC text. Now() picks its source on each
 * call: the system clock, or under automation an epoch plus the runtime's elapsed real time.
 * UnixSeconds() goes through Now() and so follows the same choice, while IsoUtc formats whatever
 * instant it is given.
 */
#include "platform/device/WallClock.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

#include <ctime>
#include <fmt/format.h>

namespace eng
{

WallClock::TimePoint WallClock::Now()
{
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr || !runtime->options().automation) return std::chrono::system_clock::now();
    // The settings hold whole seconds; Settings::GetInt is 32-bit, which lasts until 2038.
    const nlohmann::json* epochValue = runtime->settings().Find("/automation/virtualEpoch");
    int64_t epoch = kDefaultVirtualEpoch;
    // A missing or non-integer value, such as a string or 1.5, leaves the default in place.
    if (epochValue != nullptr && epochValue->is_number_integer()) epoch = epochValue->get<int64_t>();
    auto sinceStart = std::chrono::duration<double>(runtime->time().realtimeSinceStartup);
    // Fractions of a second survive: 2.5 s after start-up gives the epoch plus 2.5 s.
    return TimePoint(std::chrono::seconds(epoch)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceStart);
}

int64_t WallClock::UnixSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

std::string WallClock::IsoUtc(TimePoint time)
{
    return IsoUtc(std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count());
}

std::string WallClock::IsoUtc(int64_t unixSeconds)
{
    std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 print as 2026-01.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

} // namespace eng
