#pragma once

#include "app/CommandLine.h"

#include <string>

namespace eng
{
class Runtime;
class AutomationDriver;
} // namespace eng

namespace app
{

// Installs the services above the engine core that a run has from its first frame: the
// preference store in the data folder (opened now, so it outlives every later service).
void InstallServices(eng::Runtime& runtime);
// Checks the settings against the game's schema, then lets the command line override them
// (running platform, remote-config source) and clears the profile for --clear-data.
void ApplyCommandLine(eng::Runtime& runtime, const CommandLine& line);
// Fills the build list and loads the first scene (or --scene). Returns why it cannot start
// (an unknown --scene), or "".
std::string SetUpGame(eng::Runtime& runtime, const CommandLine& line);
// Adds the commands of the UI, renderer and ad layers to the driver.
void InstallAutomationCommands(eng::AutomationDriver& driver);
// A headless run of --seconds (10 by default) at 60 frames a second.
int RunHeadless(eng::Runtime& runtime, const CommandLine& line);
// The desktop frame loop with a window; returns the exit status.
int RunDesktop(eng::Runtime& runtime, const CommandLine& line);

} // namespace app
