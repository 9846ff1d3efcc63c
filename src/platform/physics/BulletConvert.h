#pragma once

// Conversions between our math types and Bullet's. Internal to the physics layer.

#include "platform/physics/PhysicsTypes.h"

#include <btBulletDynamicsCommon.h>

namespace eng
{

inline btVector3 ToBt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline Vec3 FromBt(const btVector3& v)
{
    return Vec3(v.x(), v.y(), v.z());
}

inline btQuaternion ToBt(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

inline Quat FromBt(const btQuaternion& q)
{
    return Quat(q.w(), q.x(), q.y(), q.z());
}

inline btTransform ToBt(const Pose& p)
{
    return btTransform(ToBt(p.rotation), ToBt(p.position));
}

inline Pose FromBt(const btTransform& t)
{
    return Pose{FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// Tags in btCollisionObject::getUserIndex() telling what the user pointer is.
constexpr int kObjectIsBody = 1;
constexpr int kObjectIsCollider = 2;

} // namespace eng
