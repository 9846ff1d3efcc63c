#include "bike/PedestrianController.h"

#include "platform/animation/Animator.h"
#include "platform/engine/Registry.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/TrafficAgent.h"

namespace game
{

namespace
{
constexpr float kDegreesPerSteer = 45.0f; // full steering asks for a 45° turn
constexpr float kNear = 40.0f;            // m: posed every frame when seen this close
constexpr float kMiddle = 100.0f;         // m: every second frame when seen this close
constexpr int kFarFrames = 4;             // seen farther off
constexpr int kUnseenFrames = 8;          // out of the camera's view

int PoseInterval(const eng::AgentTrack& track)
{
    if (!track.inView) return kUnseenFrames;
    if (track.playerDistance < kNear) return 1;
    return track.playerDistance < kMiddle ? 2 : kFarFrames;
}

int sNextPosePhase = 0;
} // namespace

void PedestrianController::Start()
{
    body = GetComponent<eng::Rigidbody>();
    animator = GetComponent<eng::Animator>();
    locomotion = std::make_unique<Locomotion>(animator.Get());
    auto* agent = GetComponent<eng::TrafficAgent>();
    mAgent = agent;
    mPosePhase = sNextPosePhase++;
    if (agent == nullptr) return;
    // The agent may outlive this script: its callbacks hold a weak reference.
    eng::Ref<PedestrianController> self(this);
    agent->SetAIUpdate(
        [self](float steering, float brake, float throttle, bool upsideDown)
        {
            if (PedestrianController* c = self.Get()) c->OnAIUpdate(steering, brake, throttle, upsideDown);
        });
    agent->SetSpeedQuery(
        [self](float& carSpeed)
        {
            if (PedestrianController* c = self.Get()) c->UpdateSpeed(carSpeed);
        });
}

void PedestrianController::OnAIUpdate(float steering, float brake, float throttle, bool /*isUpSideDown*/)
{
    speed = eng::Mathf::Clamp(throttle - brake, 0.0f, 1.0f);
    direction = steering;
}

void PedestrianController::UpdateSpeed(float& carSpeed) const
{
    const eng::Rigidbody* b = body.Get();
    // Along the walker's own forward axis: world z would read a walker heading east as standing.
    carSpeed = b != nullptr ? eng::ForwardSpeed(b->velocity(), b->rotation()) : 0.0f;
}

void PedestrianController::KeepRotationFrozen()
{
    eng::Rigidbody* b = body.Get();
    if (b == nullptr) return;
    // Only the rotation bits: the body's other freezes (its height) stay as they were.
    const uint32_t wanted = b->constraints() | eng::kFreezeRotation;
    if (b->constraints() != wanted) b->SetConstraints(wanted);
}

// Walkers the player cannot see, or sees far off, are posed at a lower rate; their state
// machine keeps its time, so they are where they should be in the walk when next seen.
void PedestrianController::ChoosePoseRate()
{
    const eng::TrafficAgent* agent = mAgent.Get();
    animator->SetUpdateInterval(
        agent != nullptr && lowerPoseRateWhenUnseen ? PoseInterval(agent->track()) : 1, mPosePhase);
}

void PedestrianController::Update()
{
    if (animator.Get() == nullptr || locomotion == nullptr) return;
    KeepRotationFrozen();
    ChoosePoseRate();
    locomotion->Do(speed, direction * kDegreesPerSteer);
}

void PedestrianController::Bind(eng::Binder<PedestrianController>& b)
{
    b.MB_FIELD(animator).MB_FIELD(speed).MB_FIELD(direction).MB_FIELD(body).MB_FIELD(lowerPoseRateWhenUnseen);
}

REGISTER_CLASS(PedestrianController, eng::Behaviour);

} // namespace game
