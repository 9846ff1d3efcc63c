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
}

void PedestrianController::Start()
{
    body = GetComponent<eng::Rigidbody>();
    animator = GetComponent<eng::Animator>();
    locomotion = std::make_unique<Locomotion>(animator.Get());
    auto* agent = GetComponent<eng::TrafficAgent>();
    if (agent == nullptr) return;
    // The agent may outlive this script: its callbacks hold a weak reference.
    eng::Ref<PedestrianController> self(this);
    agent->SetAIUpdate([self](float steering, float brake, float throttle, bool upsideDown)
                       { if (PedestrianController* c = self.Get()) c->OnAIUpdate(steering, brake, throttle, upsideDown); });
    agent->SetSpeedQuery([self](float& carSpeed) { if (PedestrianController* c = self.Get()) c->UpdateSpeed(carSpeed); });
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

void PedestrianController::Update()
{
    if (animator.Get() == nullptr || locomotion == nullptr) return;
    KeepRotationFrozen();
    locomotion->Do(speed, direction * kDegreesPerSteer);
}

void PedestrianController::Bind(eng::Binder<PedestrianController>& b)
{
    b.MB_FIELD(animator).MB_FIELD(speed).MB_FIELD(direction).MB_FIELD(body);
}

REGISTER_CLASS(PedestrianController, eng::Behaviour);

} // namespace game
