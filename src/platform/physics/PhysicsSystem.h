#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/physics/PhysicsWorld.h"

#include <vector>

namespace eng
{

class Collider;
class Rigidbody;
class Transform;

// The physics step of the frame loop: after every behaviour's FixedUpdate it carries script
// moves of transforms into the bodies, steps the world once, writes the bodies back to their
// transforms and delivers trigger and collision callbacks. A service of the runtime.
class PhysicsSystem : public EngineSystem
{
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The current runtime's system, created on first use.
    static PhysicsSystem& Get();
    // Null when no runtime or no physics exists (shutdown paths).
    static PhysicsSystem* Find();

    PhysicsWorld& World() { return mWorld; }
    int Order() const override { return -100; } // before the other fixed-step systems
    void OnFixedStep(float fixedDeltaTime) override;
    // Interpolating bodies: their transforms show a pose blended between the last two steps from
    // after the fixed steps to the next frame's fixed steps, which start again from the true pose.
    void OnBeforeFixedSteps() override;
    void OnAfterFixedSteps(float alpha) override;

    // Colliders below `root` look for their owner again (a rigid body came or went).
    void RehomeColliders(const Transform* root);

private:
    friend class Collider;
    friend class Rigidbody;

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* r);
    void Remove(Rigidbody* r);
    void Deliver();

    PhysicsWorld mWorld;
    std::vector<Rigidbody*> mBodies;   // live, in the order they came alive
    std::vector<Collider*> mColliders; // live, in the order they came alive

    struct PendingEvent;
    std::vector<PendingEvent> mPending; // reused every step
};

} // namespace eng
