#pragma once

namespace eng
{
class Animator;
}

namespace game
{

// Feeds a walking character's animation controller: "Speed", "AngularSpeed" and "Direction",
// each smoothed by how the controller is moving. Speed snaps while standing (a start is
// immediate), turning is smoothed while walking, and the direction is held while a turn clip
// plays or a cross-fade runs, so a started turn is not re-aimed half-way.
class Locomotion
{
public:
    eng::Animator* m_Animator = nullptr;
    int m_SpeedId = 0;                    // "Speed"
    int m_AgularSpeedId = 0;              // "AngularSpeed"
    int m_DirectionId = 0;                // "Direction"
    float m_SpeedDampTime = 0.1f;         // s
    float m_AnguarSpeedDampTime = 0.25f;  // s
    float m_DirectionResponseTime = 0.2f; // s to turn through the direction

    explicit Locomotion(eng::Animator* animator);

    // `speed` 0..1 of a run, `direction` in degrees (positive to the right).
    void Do(float speed, float direction);

    // The damping times `Do` uses for the controller's current situation (s).
    struct Damping
    {
        float speed;
        float angularSpeed;
        float direction;
    };
    Damping CurrentDamping() const;
};

} // namespace game
