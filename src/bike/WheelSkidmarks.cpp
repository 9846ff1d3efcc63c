/*
 * Turns a wheel's sideways slip into a chain of mark sections in the level's ring. Start resolves
 * the body, the collider and the marks object; each physics step then adds a section linked to the
 * last through lastSkidmark, or ends the chain.
 */
#include "bike/WheelSkidmarks.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <cmath>

namespace game
{

using namespace eng;

void WheelSkidmarks::Start()
{
    skidCaller = transform()->root()->gameObject();
    mBody = skidCaller->GetComponent<Rigidbody>();
    wheel_col = GetComponent<WheelCollider>();
    Skidmarks* found = nullptr;
    Runtime::Current().ForEachLiveComponent(
        [&](Component* c)
        {
            if (found == nullptr) found = dynamic_cast<Skidmarks*>(c);
        });
    skidmarks = found;
    if (found == nullptr)
    {
        mNoMarks = true;
        Log::Info("No skidmarks object found. Skidmarks will not be drawn");
    }
}

void WheelSkidmarks::FixedUpdate()
{
    if (mNoMarks || !skidmarks || !wheel_col) return;
    WheelHit hit;
    const bool contact = wheel_col->GetGroundHit(hit);
    const float s = contact ? std::fabs(hit.sidewaysSlip) : 0.0f;
    // Without ground contact the slip counts as 0, so at the default threshold a wheel in the air
    // ends its mark too.
    if (s <= startSlipValue)
    {
        lastSkidmark = -1;
        return;
    }
    const Vec3 velocity = mBody ? mBody->velocity() : Vec3(0.0f);
    // Puts the section two physics steps ahead of the contact: 0.4 m at 10 m/s with a 0.02 s step.
    const Vec3 p = hit.point + (velocity * 2.0f) * Time::fixedDeltaTime();
    // A result of -1 makes the next section open a new mark.
    lastSkidmark = skidmarks->AddSkidMark(p, hit.normal, s * 0.5f, lastSkidmark);
}

void WheelSkidmarks::Bind(Binder<WheelSkidmarks>& b)
{
    b.MB_FIELD(skidCaller)
        .MB_FIELD(startSlipValue)
        .MB_FIELD(skidmarks)
        .MB_FIELD(lastSkidmark, FieldLimits::AtLeast(-1))
        .MB_FIELD(wheel_col);
}

REGISTER_CLASS(WheelSkidmarks, eng::Behaviour);

} // namespace game
