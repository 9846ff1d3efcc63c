#pragma once

namespace eng
{

class AutomationDriver;

// {"cmd":"traffic"}: the cars, pedestrians and lights of the active traffic.
void AddTrafficCommands(AutomationDriver& driver);

} // namespace eng
