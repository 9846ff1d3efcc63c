#pragma once

#include "app/CommandLine.h"

namespace eng
{
class Runtime;
}

namespace app
{

// The level, bike and traffic seed --benchmark rides unless the command line names others.
inline constexpr int kBenchmarkLevel = 6;
inline constexpr int kBenchmarkBike = 0;
inline constexpr uint64_t kBenchmarkTrafficSeed = 1;

// --benchmark: the direct launch's choice of level, bike and traffic seed for a benchmark ride.
void ChooseBenchmarkRide(CommandLine& line);

// The autopilot rides the level to its end at 1/60 s a frame, every frame drawn off screen at
// the command line's size (no window, so no display refresh caps it); prints the frame times
// (simulation and drawing) as percentiles, the physics step's cost, heap allocations per frame
// and the real-time factor. --seconds S stops it after S s of game time. Returns the exit
// status: 1 when the ride did not finish within the 600 s it is given without --seconds.
int RunBenchmark(eng::Runtime& runtime, const CommandLine& line);

} // namespace app
