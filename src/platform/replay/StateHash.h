#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng
{

class Scene;

// One number for the simulated state a replay must repeat: the pose and velocities of every rigid
// body of `scene` (hierarchy order), `hudClock`, the game clocks and the state of the named random
// streams (those the run started with: a stream another part of the program made is not the run's).
// Bits are hashed, so any difference at all shows.
uint64_t StateHash(const Scene* scene, double hudClock, const std::vector<std::string>& streams);

} // namespace eng
