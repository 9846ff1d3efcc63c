#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <vector>

namespace eng
{

class Collider;
class Joint;
class Rigidbody;

// The switch between a rig that follows its animation and one that falls as a ragdoll: every
// rigid body below this object (its own included) kinematic or dynamic, and every collider and
// joint below it off or on (a riding rig has no constraints to solve). The lists are gathered once (Refresh
// gathers again) and only bodies and colliders whose state differs are written, so asking every frame for the
// state in force costs a compare.
//
// A request takes effect in the frame's animation pass, after the updates: the physics steps of a
// frame run before its updates, so a ragdoll switched on while the scene is set up and off again
// by the first update never falls. Bodies made dynamic take the velocity of the given body at
// their centre of mass (a thrown rider keeps the bike's speed) instead of starting at rest.
class Ragdoll final : public Component
{
public:
    void SetRagdollActive(bool active, const Rigidbody* inheritVelocityFrom = nullptr);
    // A request of a script's set-up, which its first update is expected to replace: never
    // applied in the animation pass of the frame it was made in. An object woken by another
    // script's update meets that pass before its own first update, and the rig would otherwise
    // fall in the next frame's physics steps.
    void SetRagdollActiveAtSetUp(bool active);
    bool requestedActive() const { return mRequested; }
    bool pending() const { return mPending; }
    // Gathers the bodies and colliders below this object again (the rig was rebuilt).
    void Refresh();
    const std::vector<Ref<Rigidbody>>& bodies();
    const std::vector<Ref<Collider>>& colliders();

    static void Bind(Binder<Ragdoll>& b);

private:
    friend class AnimationSystem;
    void ApplyPending();
    void Gather();

    bool mGathered = false;
    bool mRequested = false;
    bool mPending = false;
    bool mHeldForSetUp = false;
    uint64_t mSetUpFrame = 0;
    Ref<Rigidbody> mInheritFrom;
    std::vector<Ref<Rigidbody>> mBodies;
    std::vector<Ref<Collider>> mColliders;
    std::vector<Ref<Joint>> mJoints;
};

} // namespace eng
