#pragma once

// Whether the autopilot rides, and what its rides came to: state of one run of the game, kept
// apart from the scenes so it holds across level loads.

#include <string>
#include <vector>

namespace eng
{
class Runtime;
}

namespace game
{

struct AutopilotRide
{
    int level = 0;
    int bike = -1;
    std::string outcome;        // the level's outcome ("LevelCompleted", "TimeUp", "Crash") or "left"
    float timeLeft = 0.0f;      // s on the clock when the level ended
    int tier = 0;               // the reward the clock paid for (0 when lost)
    float seconds = 0.0f;       // s of level time ridden
    float hardestImpact = 0.0f; // speed units just before the hardest sudden stop
    int resets = 0;             // presses of the reset button (a tipped bike)
};

class AutopilotSwitch
{
public:
    static AutopilotSwitch& Of(eng::Runtime& runtime);
    // The current runtime's, or nullptr without one.
    static AutopilotSwitch* Current();

    bool engaged = false;
    std::vector<AutopilotRide> rides; // finished rides, oldest first (the newest 64)

    void Record(AutopilotRide ride);
};

} // namespace game
