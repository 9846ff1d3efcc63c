/*
 * Reaches the switch through the runtime's services and keeps its list of rides bounded.
 */
#include "autopilot/AutopilotSwitch.h"

#include "platform/engine/Runtime.h"

namespace game
{

namespace
{
constexpr size_t kKeptRides = 64;
}

AutopilotSwitch& AutopilotSwitch::Of(eng::Runtime& runtime)
{
    return runtime.Service<AutopilotSwitch>();
}

AutopilotSwitch* AutopilotSwitch::Current()
{
    eng::Runtime* runtime = eng::Runtime::CurrentOrNull();
    return runtime != nullptr ? &Of(*runtime) : nullptr;
}

void AutopilotSwitch::Record(AutopilotRide ride)
{
    // Drops the oldest before adding, so the 65th ride pushes out the first.
    if (rides.size() >= kKeptRides) rides.erase(rides.begin());
    rides.push_back(std::move(ride));
}

} // namespace game
