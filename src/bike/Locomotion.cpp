/*
 * Turns a wanted speed and heading into three damped animator parameters. Do asks CurrentDamping
 * how the controller's layer 0 is moving, then writes each value with the damping time chosen for
 * it. The parameter ids are hashed per instance, while the state hashes are shared by all
 * instances.
 */
#include "bike/Locomotion.h"

#include "platform/animation/Animator.h"
#include "platform/engine/Time.h"

namespace game
{

namespace
{
constexpr float kHeld = 1000000.0f; // a damping time so long the value stays where it is

// The states' hashes, worked out once: every walker asks about them every frame.
struct StateHashes
{
    int idle = eng::Animator::StringToHash("Locomotion.Idle");
    int walkRun = eng::Animator::StringToHash("Locomotion.WalkRun");
    int turnOnSpot = eng::Animator::StringToHash("Locomotion.TurnOnSpot");
    int plantNTurnLeft = eng::Animator::StringToHash("Locomotion.PlantNTurnLeft");
    int plantNTurnRight = eng::Animator::StringToHash("Locomotion.PlantNTurnRight");
};

// Built on the first call, then shared.
const StateHashes& States()
{
    static const StateHashes hashes;
    return hashes;
}
} // namespace

Locomotion::Locomotion(eng::Animator* animator)
    : m_Animator(animator), m_SpeedId(eng::Animator::StringToHash("Speed")),
      m_AgularSpeedId(eng::Animator::StringToHash("AngularSpeed")),
      m_DirectionId(eng::Animator::StringToHash("Direction"))
{
}

// Dereferences m_Animator unchecked, so a direct caller needs a non-null animator; Do tests for it
// first.
Locomotion::Damping Locomotion::CurrentDamping() const
{
    const bool inTransition = m_Animator->IsInTransition(0);
    const StateHashes& states = States();
    const int current = m_Animator->CurrentStateHash(0);
    const bool turning =
        current == states.turnOnSpot || current == states.plantNTurnLeft || current == states.plantNTurnRight;
    Damping d{};
    d.speed = current == states.idle ? 0.0f : m_SpeedDampTime;
    d.angularSpeed = inTransition || current == states.walkRun ? m_AnguarSpeedDampTime : 0.0f;
    // With the default times, a cross-fade while the current state is idle gives speed 0, angular
    // speed 0.25 and direction kHeld.
    d.direction = inTransition || turning ? kHeld : 0.0f;
    return d;
}

void Locomotion::Do(float speed, float direction)
{
    if (m_Animator == nullptr) return;
    const Damping d = CurrentDamping();
    const float dt = eng::Time::deltaTime();
    m_Animator->SetFloat(m_SpeedId, speed, d.speed, dt);
    // Degrees become degrees per second: 45 over the default 0.2 s asks for 225.
    m_Animator->SetFloat(m_AgularSpeedId, direction / m_DirectionResponseTime, d.angularSpeed, dt);
    m_Animator->SetFloat(m_DirectionId, direction, d.direction, dt);
}

} // namespace game
