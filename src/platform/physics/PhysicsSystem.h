#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Transform.h"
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
// Static colliders (no body) are synced only when their transform or layer tells of a change:
// a town holds thousands of them, and reading each every step to find it unmoved was a cost.
class PhysicsSystem : public EngineSystem, private TransformObserver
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

    // Syncs every collider every step, watched or not, as a comparison for benchmarks.
    void SetSyncEveryColliderEachStep(bool every) { mSyncEveryCollider = every; }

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
    void SyncColliders();
    // A static collider's transform is watched for changes; others are synced every step.
    void SetWatched(Collider* c, bool watched);
    void OnTransformChanged(Transform& transform) override;

    PhysicsWorld mWorld;
    std::vector<Rigidbody*> mBodies;         // live, in the order they came alive
    std::vector<Collider*> mColliders;       // live, in the order they came alive
    std::vector<Collider*> mSyncedEveryStep; // the live colliders that are not watched
    std::vector<Collider*> mChanged;         // watched colliders told of a change since the last step

    bool mSyncEveryCollider = false;

    struct PendingEvent;
    std::vector<PendingEvent> mPending; // reused every step
};

} // namespace eng
