#pragma once

#include "app/CommandLine.h"

namespace eng
{
class Runtime;
class AutomationDriver;
} // namespace eng

namespace app
{

// Fills the build list and loads the first scene (or --scene).
void SetUpGame(eng::Runtime& runtime, const CommandLine& line);
// Adds the commands of the UI, renderer and ad layers to the driver.
void InstallAutomationCommands(eng::AutomationDriver& driver);
// A headless run of --seconds (10 by default) at 60 frames a second.
int RunHeadless(eng::Runtime& runtime, const CommandLine& line);
// The desktop frame loop with a window; returns the exit status.
int RunDesktop(eng::Runtime& runtime, const CommandLine& line);

} // namespace app
