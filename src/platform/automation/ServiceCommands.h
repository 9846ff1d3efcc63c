#pragma once

namespace eng
{

class AutomationDriver;

// The driver commands that reach into the UI, the device services and the ad stand-ins:
// tap, net, toasts, events, opened, notifications, device, ad, ads, adstate, adfinish,
// applovin_event.
void AddServiceCommands(AutomationDriver& driver);

} // namespace eng
