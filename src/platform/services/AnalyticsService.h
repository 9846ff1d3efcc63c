#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

class Runtime;

// The engine's analytics service on the desktop: each custom event is kept for the automation
// driver and appended as one JSON line to "analytics-events.jsonl" in the data folder:
// {"time":"<UTC>","event":"<name>","parameters":{...}}.
class AnalyticsService
{
public:
    static constexpr const char* kFile = "analytics-events.jsonl";

    struct Event
    {
        std::string name;
        nlohmann::json parameters; // an object
        std::string time;          // UTC, from the wall clock
    };

    explicit AnalyticsService(Runtime& runtime) : mRuntime(runtime) {}

    // False (with an error line) for an empty name or parameters that are not an object.
    bool CustomEvent(std::string_view name, nlohmann::json parameters = nlohmann::json::object());
    const std::vector<Event>& events() const { return mEvents; }

private:
    Runtime& mRuntime;
    std::vector<Event> mEvents;
};

} // namespace eng
