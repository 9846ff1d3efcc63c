/*
 * Eases the camera each frame toward a point behind and above the tagged object, then turns it to
 * face that object. The velocity and the placed flag carry over between frames; losing the target
 * clears the flag, so the next placement is a jump rather than a long glide.
 */
#include "scenes/ChaseCamera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

namespace game
{

using namespace eng;

void ChaseCamera::LateUpdate()
{
    if (!mTarget || !mTarget->activeInHierarchy())
    {
        mTarget = GameObject::FindWithTag("Player");
        mPlaced = false;
        if (!mTarget) return;
    }
    Transform* bike = mTarget->transform();
    // Behind the bike along its heading on the ground plane, so a wheelie does not tip the view.
    Vec3 heading = bike->forward();
    heading.y = 0.0f;
    heading = Vector3::Normalize(heading);
    // A bike pointing straight up or down has no heading on the ground, so +Z stands in.
    if (Vector3::SqrMagnitude(heading) == 0.0f) heading = Vec3(0.0f, 0.0f, 1.0f);
    // With the default offsets, a bike at the origin facing +Z puts this at (0, 2.6, -6.5).
    Vec3 wanted = bike->position() - heading * distance + Vec3(0.0f, height, 0.0f);
    Vec3 position = transform()->position();
    float dt = Time::deltaTime();
    if (!mPlaced)
    {
        position = wanted;
        // Speed left from following an earlier target would otherwise push the first smoothed
        // step.
        mVelocity = Vec3(0.0f);
        mPlaced = true;
    }
    else
    {
        position = Vector3::SmoothDamp(position, wanted, mVelocity, smoothTime, Mathf::Infinity, dt);
    }
    transform()->SetPosition(position);
    Vec3 aim = bike->position() + Vec3(0.0f, lookHeight, 0.0f) - position;
    // Within 1 mm of the aim point there is no usable direction, so the last rotation stays.
    if (Vector3::SqrMagnitude(aim) > 1e-6f) transform()->SetRotation(Quaternion::LookRotation(aim));
}

void ChaseCamera::Bind(Binder<ChaseCamera>& b)
{
    b.MB_FIELD(distance).MB_FIELD(height).MB_FIELD(lookHeight).MB_FIELD(smoothTime);
}

REGISTER_CLASS(ChaseCamera, eng::Behaviour);

} // namespace game
