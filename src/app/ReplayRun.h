#pragma once

namespace eng
{
class Runtime;
}

namespace app
{

struct CommandLine;

// --replay FILE / --verify-replay FILE: plays the recorded level run (in a window unless
// headless), prints one JSON line of what it found and returns 0 when it played (and matched),
// 1 when it differed, 2 when the file is refused.
int RunReplay(eng::Runtime& runtime, const CommandLine& line);

} // namespace app
