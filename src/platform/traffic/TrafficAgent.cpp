/*
 * Carries a traffic agent's link to its scripts: control values go out through one callback, and
 * the speed comes back through another. Unregistered, the first is a silent no-op and the second
 * falls back to the agent's body or track.
 */
#include "platform/traffic/TrafficAgent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/math/VectorMath.h"
#include "platform/physics/Rigidbody.h"

namespace eng
{

float ForwardSpeed(const Vec3& velocity, const Quat& rotation)
{
    return Vector3::Dot(velocity, rotation * Vector3::forward);
}

void TrafficAgent::SendAIUpdate(float steering, float brake, float throttle, bool isUpSideDown) const
{
    if (mAIUpdate) mAIUpdate(steering, brake, throttle, isUpSideDown);
}

float TrafficAgent::QuerySpeed() const
{
    float speed = 0.0f;
    if (mSpeedQuery)
    {
        mSpeedQuery(speed);
        return speed;
    }
    Rigidbody* rigidbody = body();
    // With no body, or a kinematic one, the simulation's own speed along the path is the answer.
    if (rigidbody == nullptr || rigidbody->isKinematic()) return mTrack.speed;
    return ForwardSpeed(rigidbody->velocity(), transform()->rotation());
}

Rigidbody* TrafficAgent::body() const
{
    if (Rigidbody* cached = mBody.Get()) return cached;
    mBody = GetComponent<Rigidbody>();
    return mBody.Get();
}

void TrafficAgent::Bind(Binder<TrafficAgent>& b)
{
    b.MB_FIELD(kind).MB_FIELD(police).Property<float>("speed",
                                                      [](const TrafficAgent& a) { return a.QuerySpeed(); });
}

REGISTER_CLASS(TrafficAgent, eng::Behaviour);

} // namespace eng
