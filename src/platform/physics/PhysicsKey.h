#pragma once

namespace eng
{

// Admission to the internal calls the physics classes make on each other. Only they can make a
// key, so an internal call (one that takes a key) is out of reach of every other caller, and
// none of them reaches another's private state.
class PhysicsKey
{
    friend class PhysicsWorld;
    friend class PhysicsBody;
    friend class PhysicsCollider;
    friend class PhysicsWheel;
    friend class PhysicsJoint;
    PhysicsKey() = default;
};

} // namespace eng
