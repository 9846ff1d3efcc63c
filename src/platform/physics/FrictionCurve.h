#pragma once

namespace eng
{

template <typename T>
class Binder;

// A tyre friction curve: force coefficient as a function of slip. Rises from (0, 0) with slope
// 2·extremumValue/extremumSlip to the extremum, where its slope is zero, then falls smoothly to
// the asymptote, where its slope is zero again, and stays flat beyond. Odd in slip.
struct FrictionCurve
{
    float extremumSlip = 1.0f;   // slip of the peak, > 0
    float extremumValue = 1.0f;  // peak coefficient
    float asymptoteSlip = 2.0f;  // slip where the curve reaches its final value, > extremumSlip
    float asymptoteValue = 0.5f; // coefficient at and beyond asymptoteSlip
    float stiffness = 1.0f;      // multiplier of the whole curve, >= 0

    // Coefficient at `slip` before the stiffness multiplier.
    float Evaluate(float slip) const;
    // Largest |coefficient| the curve reaches, before the stiffness multiplier.
    float Peak() const;

    static void Bind(Binder<FrictionCurve>& b); // class registry fields, by name
};

} // namespace eng
