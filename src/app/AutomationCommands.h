#pragma once

namespace eng
{
class AutomationDriver;
}

namespace app
{

// The driver commands that reach into the UI, the device services and the ad stand-ins:
// tap, alpha, net, toasts, events, opened, notifications, ad.
void AddServiceCommands(eng::AutomationDriver& driver);

} // namespace app
