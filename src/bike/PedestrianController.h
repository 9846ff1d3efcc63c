#pragma once

#include "bike/Locomotion.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

#include <memory>

namespace eng
{
class Animator;
class Rigidbody;
class TrafficAgent;
} // namespace eng

namespace game
{

// Lets the traffic simulation walk a character: it takes the traffic AI's steering, brake and
// throttle as a walking speed and direction, answers the AI's speed query with the body's speed
// along the character's own forward axis, and every frame drives the walking animation from them.
// The simulation owns the heading, so the body's rotation is kept frozen.
class PedestrianController : public eng::Behaviour
{
public:
    eng::Ref<eng::Animator> animator;
    float speed = 0.0f;     // 0..1: throttle less brake
    float direction = 0.0f; // −1..1: steering
    std::unique_ptr<Locomotion> locomotion;
    eng::Ref<eng::Rigidbody> body;
    // Pose walkers out of the camera's view every 8th frame, and those seen beyond 40 m every
    // 2nd (beyond 100 m every 4th), as the traffic spawner last saw them.
    bool lowerPoseRateWhenUnseen = true;

    void Start() override;
    void Update() override;

    void OnAIUpdate(float steering, float brake, float throttle, bool isUpSideDown);
    void UpdateSpeed(float& carSpeed) const;

    static void Bind(eng::Binder<PedestrianController>& b);

private:
    void KeepRotationFrozen();
    void ChoosePoseRate();

    eng::Ref<eng::TrafficAgent> mAgent;
    int mPosePhase = 0; // which frames of a slower pose rate this walker takes
};

} // namespace game
