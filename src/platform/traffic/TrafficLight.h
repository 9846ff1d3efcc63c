#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

#include <array>

namespace eng
{

enum class Signal
{
    Green,
    Amber,
    Red,
};

template <>
struct EnumNames<Signal>
{
    static constexpr std::array<const char*, 3> names = {"green", "amber", "red"};
};

// The lights of one junction. Its approaches (groups) get green in turn, each followed by
// amber and an all-red clearance, so no two approaches ever move at once: phase 3k is green
// for group k, 3k+1 amber, 3k+2 all red. Stepped by the traffic simulation in the fixed step.
class TrafficLight final : public Behaviour
{
public:
    int phase = 0;          // 0 .. 3 × groups − 1; settable (the automation driver's `set`)
    float timer = 0.0f;     // s spent in the phase
    int groups = 4;         // approaches served in turn, 1..8
    float greenTime = 8.0f; // s
    float amberTime = 2.0f; // s
    float allRedTime = 1.0f;

    int PhaseCount() const { return groups * 3; }
    Signal SignalFor(int group) const;
    void Advance(float dt);
    // Phase and timer as the driver or a scene set them, brought into range (logged).
    void Sanitise();

    static void Bind(Binder<TrafficLight>& b);

private:
    float PhaseLength() const;
};

} // namespace eng
