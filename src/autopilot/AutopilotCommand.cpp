/*
 * Registers the "autopilot" automation command, which can set the switch and answers with its
 * state and the recorded rides. The handler works only on the AutopilotSwitch of the current
 * runtime, so it keeps nothing between calls.
 */
#include "autopilot/AutopilotCommand.h"

#include "autopilot/AutopilotSwitch.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace game
{

namespace
{
nlohmann::json RideJson(const AutopilotRide& ride)
{
    return {{"level", ride.level},
            {"bike", ride.bike},
            {"outcome", ride.outcome},
            {"timeLeft", ride.timeLeft},
            {"tier", ride.tier},
            {"seconds", ride.seconds},
            {"hardestImpact", ride.hardestImpact},
            {"resets", ride.resets}};
}
} // namespace

void AddAutopilotCommand(eng::AutomationDriver& driver)
{
    driver.RegisterCommand("autopilot",
                           [](const nlohmann::json& command)
                           {
                               // Looked up on each command, not once at registration, so the
                               // answer comes from whichever runtime is current then.
                               AutopilotSwitch& state = AutopilotSwitch::Of(eng::Runtime::Current());
                               if (command.contains("on"))
                               {
                                   // Checked before anything is assigned: a value such as 1 or
                                   // "true" raises the error and leaves the switch as it was.
                                   if (!command["on"].is_boolean())
                                       throw eng::RegistryError("'on' must be true or false");
                                   state.engaged = command["on"].get<bool>();
                                   eng::Log::Info(state.engaged ? "Autopilot: on" : "Autopilot: off");
                               }
                               // Made an array explicitly, since a default json value is null and
                               // a run without rides would answer null instead of [].
                               nlohmann::json rides = nlohmann::json::array();
                               for (const AutopilotRide& ride : state.rides)
                                   rides.push_back(RideJson(ride));
                               return nlohmann::json{{"on", state.engaged}, {"rides", rides}};
                           });
}

} // namespace game
