/*
 * Checks each custom event, stamps it with the UTC wall-clock time, appends it to the data
 * folder's log as one JSON line and then keeps it in memory; a rejected event reaches neither
 * place.
 */
#include "platform/services/AnalyticsService.h"

#include "platform/device/WallClock.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

namespace eng
{

bool AnalyticsService::CustomEvent(std::string_view name, nlohmann::json parameters)
{
    if (name.empty())
    {
        Log::Error("Analytics: a custom event needs a name; dropped");
        return false;
    }
    // Null counts as "no parameters": it becomes an empty object and so passes the check below.
    if (parameters.is_null()) parameters = nlohmann::json::object();
    if (!parameters.is_object())
    {
        Log::Error("Analytics: the parameters of '" + std::string(name) + "' are not an object; dropped");
        return false;
    }
    Event event{std::string(name), std::move(parameters), WallClock::IsoUtc(WallClock::Now())};
    nlohmann::json line = {{"time", event.time}, {"event", event.name}, {"parameters", event.parameters}};
    // Invalid UTF-8 from a caller is replaced rather than thrown on, so the line is always written.
    DataFolder(mRuntime).AppendLine(kFile,
                                    line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Moved only now, because the line above is built from these fields.
    mEvents.push_back(std::move(event));
    return true;
}

} // namespace eng
