#pragma once

#include <cstdint>

namespace eng
{

// The runtime's clocks. One instance lives in the runtime; the static calls read the current one.
struct TimeState
{
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    static constexpr float kFixedDeltaTime = 0.02f;

    float timeScale = 1.0f;
    float deltaTime = 0.0f;         // scaled frame time (the fixed step inside a fixed step)
    float unscaledDeltaTime = 0.0f; // real frame time, capped
    double time = 0.0;              // game time at this frame (the step's time inside a fixed step)
    double frameTime = 0.0;         // game time of the current frame, outside fixed steps
    double fixedTime = 0.0;         // game time of the last fixed step
    double unscaledTime = 0.0;      // real time since start, capped per frame
    double realtimeSinceStartup = 0.0;
    double accumulator = 0.0;
    uint64_t frameCount = 0;
    bool inFixedTimeStep = false;
};

// Static access for scripts, as the engine they were written for offers it.
class Time
{
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return TimeState::kFixedDeltaTime; }
    static float time();
    static float unscaledTime();
    static float fixedTime();
    static float realtimeSinceStartup();
    static float timeSinceLevelLoad();
    static float timeScale();
    // Negative scales are refused (logged); 0 stops game time.
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
    static bool inFixedTimeStep();

    // Double-precision reads for the scheduler.
    static double timeExact();
    static double realtimeExact();
};

} // namespace eng
