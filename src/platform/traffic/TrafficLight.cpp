/*
 * Runs a junction's signal cycle as one phase number and a timer. Advance first brings the
 * settings into range, then moves the timer on and steps through the phases; SignalFor reads an
 * approach's colour from the phase alone.
 */
#include "platform/traffic/TrafficLight.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace eng
{

namespace
{
constexpr int kMaxGroups = 8;
}

Signal TrafficLight::SignalFor(int group) const
{
    // Whole division gives the group being served and the remainder its stage: phase 7 is group 2
    // on amber, and the other groups see red.
    if (phase / 3 != group) return Signal::Red;
    switch (phase % 3)
    {
    case 0:
        return Signal::Green;
    case 1:
        return Signal::Amber;
    default:
        return Signal::Red;
    }
}

float TrafficLight::PhaseLength() const
{
    switch (phase % 3)
    {
    case 0:
        return greenTime;
    case 1:
        return amberTime;
    default:
        return allRedTime;
    }
}

void TrafficLight::Sanitise()
{
    // Groups come first because the phase's valid range depends on them.
    if (groups < 1 || groups > kMaxGroups)
    {
        Log::Warning(
            fmt::format("TrafficLight '{}': {} groups is outside 1..{}; 4 used", name(), groups, kMaxGroups));
        groups = 4;
    }
    if (phase < 0 || phase >= PhaseCount())
    {
        Log::Warning(fmt::format("TrafficLight '{}': phase {} is outside 0..{}; 0 used", name(), phase,
                                 PhaseCount() - 1));
        phase = 0;
    }
    if (!std::isfinite(timer) || timer < 0.0f) timer = 0.0f;
}

void TrafficLight::Advance(float dt)
{
    Sanitise();
    timer += dt;
    // A phase of zero length passes at once; at most one full cycle per call.
    for (int i = 0; i < PhaseCount() && timer >= PhaseLength(); ++i)
    {
        // The surplus carries over, so 8.01 s in an 8 s green starts amber at 0.01 s. A negative
        // length counts as zero and cannot add time.
        timer -= std::max(PhaseLength(), 0.0f);
        phase = (phase + 1) % PhaseCount();
    }
}

void TrafficLight::Bind(Binder<TrafficLight>& b)
{
    // A phase is taken only within this light's cycle (three phases per group).
    b.Property<int>(
         "phase", [](const TrafficLight& l) { return l.phase; },
         [](TrafficLight& l, const int& value)
         {
             if (value < 0 || value >= l.PhaseCount())
                 throw RegistryError(
                     fmt::format("phase {} is outside 0..{} of this light", value, l.PhaseCount() - 1));
             // The timer restarts with the phase, so a phase set by hand runs its full length.
             l.phase = value;
             l.timer = 0.0f;
         })
        .MB_FIELD(timer, FieldLimits::AtLeast(0))
        .MB_FIELD(groups, FieldLimits::Between(1, kMaxGroups))
        .MB_FIELD(greenTime, FieldLimits::Between(0, 600))
        .MB_FIELD(amberTime, FieldLimits::Between(0, 600))
        .MB_FIELD(allRedTime, FieldLimits::Between(0, 600));
}

REGISTER_CLASS(TrafficLight, eng::Behaviour);

} // namespace eng
