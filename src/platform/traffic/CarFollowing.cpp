/*
 * Computes a car's acceleration and stopping gap from the values passed in and the struct's
 * settings, keeping no state between calls.
 */
#include "platform/traffic/CarFollowing.h"

#include <algorithm>
#include <cmath>

namespace eng
{

float CarFollowing::Acceleration(float speed, float desiredSpeed, float gap, float leaderSpeed) const
{
    float ratio = desiredSpeed > 0.0f ? speed / desiredSpeed : 1.0f;
    float free = 1.0f - ratio * ratio * ratio * ratio;
    float interaction = 0.0f;
    if (gap >= 0.0f)
    {
        float closing = speed - leaderSpeed;
        // At 10 m/s behind an equally fast leader this is 2 + 10 · 1.2 = 14 m; a faster leader
        // can't bring it below standstillGap.
        float wanted =
            standstillGap +
            std::max(0.0f, speed * headway +
                               speed * closing / (2.0f * std::sqrt(maxAcceleration * comfortBraking)));
        // The floor avoids dividing by a zero gap.
        float s = std::max(gap, 0.05f);
        interaction = (wanted / s) * (wanted / s);
    }
    float a = maxAcceleration * (free - interaction);
    return std::clamp(a, -emergencyBraking, maxAcceleration);
}

float CarFollowing::StoppingGap(float speed) const
{
    return standstillGap + speed * speed / (2.0f * comfortBraking);
}

} // namespace eng
