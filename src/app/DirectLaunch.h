#pragma once

#include "app/CommandLine.h"

#include <string>

namespace eng
{
class Runtime;
}

namespace app
{

// --level/--bike: checks the bike against the garage and chooses what the level scene reads. The
// choice is written to the profile only when the level is open and the bike owned; otherwise the
// run plays on an in-memory copy of the profile. Without stored consent ads and analytics stay
// off. --autopilot turns the autopilot on. Returns why the launch is refused, or "".
std::string PrepareDirectLaunch(eng::Runtime& runtime, const CommandLine& line);

} // namespace app
