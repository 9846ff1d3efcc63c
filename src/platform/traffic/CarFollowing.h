#pragma once

namespace eng
{

// The car-following law (the intelligent driver model): free-road acceleration toward the
// desired speed, and braking that keeps a standstill gap plus a time headway to what is ahead.
struct CarFollowing
{
    float standstillGap = 2.0f;    // m kept to the leader at rest
    float headway = 1.2f;          // s of travel kept as gap while moving
    float maxAcceleration = 1.6f;  // m/s²
    float comfortBraking = 2.5f;   // m/s²
    float emergencyBraking = 9.0f; // m/s², the most it brakes

    // Acceleration (m/s²) at `speed` toward `desiredSpeed`; `gap` to the obstacle ahead (m,
    // bumper to bumper; negative for none) moving at `leaderSpeed`.
    float Acceleration(float speed, float desiredSpeed, float gap, float leaderSpeed) const;
    // The distance it needs to stop from `speed` at comfortable braking, plus the standstill gap.
    float StoppingGap(float speed) const;
};

} // namespace eng
