/*
 * Declares the function that adds the replay command to a driver.
 */
#pragma once

namespace eng
{

class AutomationDriver;

// {"cmd":"replay","action":"record"|"play"|"verify","file":F}
void AddReplayCommands(AutomationDriver& driver);

} // namespace eng
