#pragma once

namespace eng
{
class AutomationDriver;
}

namespace game
{

// {"cmd":"autopilot","on":true|false}: hands the bike to the autopilot or takes it back (without
// "on" it only reports); answers "on" and "rides", the rides it finished in this run.
void AddAutopilotCommand(eng::AutomationDriver& driver);

} // namespace game
