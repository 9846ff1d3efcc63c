#pragma once

namespace eng
{

class AutomationDriver;

// The driver commands of the engagement services: notifications (channels, scheduled and shown),
// clock (reads, or with advanceHours moves, the virtual wall clock) and requests (the HTTP
// requests of the run with status, bytes, error and redirects).
void AddEngagementCommands(AutomationDriver& driver);

} // namespace eng
