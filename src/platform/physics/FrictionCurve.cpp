#include "platform/physics/FrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace eng
{

float FrictionCurve::Evaluate(float slip) const
{
    const float s = std::fabs(slip);
    const float e = std::max(extremumSlip, 0.0f);
    float value;
    if (s == 0.0f) return 0.0f; // no slip, no force, even for a curve that rises vertically
    if (s < e)
    {
        // Quadratic: slope 2·ye/xe at zero, zero slope at the extremum.
        const float t = s / e;
        value = extremumValue * t * (2.0f - t);
    }
    else if (s < asymptoteSlip)
    {
        // Cubic Hermite from the extremum to the asymptote, zero slope at both ends.
        const float u = (s - e) / (asymptoteSlip - e);
        value = extremumValue + (asymptoteValue - extremumValue) * (u * u * (3.0f - 2.0f * u));
    }
    else
        value = asymptoteValue;
    return slip < 0.0f ? -value : value;
}

float FrictionCurve::Peak() const
{
    return std::max(std::fabs(extremumValue), std::fabs(asymptoteValue));
}

} // namespace eng
