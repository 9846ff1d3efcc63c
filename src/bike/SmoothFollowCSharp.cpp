/*
 * Eases the view's yaw and height toward those of the tagged object, then places and aims the view
 * from the result, fetching the object's transform again each late update.
 */
#include "bike/SmoothFollowCSharp.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"

namespace game
{

void SmoothFollowCSharp::Start()
{
    tempObj = eng::GameObject::FindWithTag("Player");
}

void SmoothFollowCSharp::LateUpdate()
{
    eng::GameObject* followed = tempObj.Get();
    target = followed == nullptr ? nullptr : followed->transform();
    const eng::Transform* aim = target.Get();
    if (aim == nullptr) return;
    float dt = eng::Time::deltaTime();
    eng::Transform* view = transform();
    // LerpAngle takes the short way round, so 350 to 10 degrees turns through 0. With damping 3
    // and a 0.02 s frame, 0.06 of the remaining angle is closed.
    float yaw = eng::Mathf::LerpAngle(view->eulerAngles().y, aim->eulerAngles().y, rotationDamping * dt);
    float y = eng::Mathf::Lerp(view->position().y, aim->position().y + height, heightDamping * dt);
    eng::Vec3 placed =
        aim->position() - eng::Quaternion::Euler(0.0f, yaw, 0.0f) * eng::Vector3::forward * distance;
    // Swaps the target's own height for the damped one, leaving the horizontal offset untouched.
    placed.y = y;
    view->SetPosition(placed);
    // Comes after SetPosition because the view direction depends on the new position.
    view->LookAt(aim->position());
}

void SmoothFollowCSharp::Bind(eng::Binder<SmoothFollowCSharp>& b)
{
    b.MB_FIELD(target)
        .MB_FIELD(distance)
        .MB_FIELD(height)
        .MB_FIELD(heightDamping)
        .MB_FIELD(rotationDamping)
        .MB_FIELD(tempObj);
}

REGISTER_CLASS(SmoothFollowCSharp, eng::Behaviour);

} // namespace game
