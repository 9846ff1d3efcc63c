/*
 * Switches a rig between kinematic and dynamic in two steps. A request only records what is wanted
 * and queues this object with the animation system; ApplyPending later writes it to the gathered
 * colliders, joints and bodies. Requests made before then overwrite each other, so the last one
 * wins, velocity source included.
 */
#include "platform/animation/Ragdoll.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace eng
{

void Ragdoll::SetRagdollActive(bool active, const Rigidbody* inheritVelocityFrom)
{
    mRequested = active;
    mHeldForSetUp = false;
    mInheritFrom = const_cast<Rigidbody*>(inheritVelocityFrom);
    // One queue entry serves however many requests arrive while it waits.
    if (!mPending)
    {
        mPending = true;
        AnimationSystem::Get().QueueRagdoll(this);
    }
}

void Ragdoll::SetRagdollActiveAtSetUp(bool active)
{
    SetRagdollActive(active);
    // Set after the call above, which clears the hold; a later plain request clears it again.
    mHeldForSetUp = true;
    mSetUpFrame = Time::frameCount();
}

void Ragdoll::Refresh()
{
    mGathered = false;
    Gather();
}

void Ragdoll::Gather()
{
    if (mGathered) return;
    mGathered = true;
    mBodies.clear();
    mColliders.clear();
    for (Rigidbody* body : GetComponentsInChildren<Rigidbody>(true))
        mBodies.emplace_back(body);
    for (Collider* collider : GetComponentsInChildren<Collider>(true))
        mColliders.emplace_back(collider);
    mJoints.clear();
    for (Joint* joint : GetComponentsInChildren<Joint>(true))
        mJoints.emplace_back(joint);
}

const std::vector<Ref<Rigidbody>>& Ragdoll::bodies()
{
    Gather();
    return mBodies;
}

const std::vector<Ref<Collider>>& Ragdoll::colliders()
{
    Gather();
    return mColliders;
}

void Ragdoll::ApplyPending()
{
    if (!mPending) return;
    // The request stays pending while held, so a new one won't queue a second entry. Made in frame
    // 10, it is requeued by that frame's pass and applied in frame 11's, unless replaced first.
    if (mHeldForSetUp && mSetUpFrame == Time::frameCount())
    {
        AnimationSystem::Get().QueueRagdoll(this); // looked at again in the next frame's pass
        return;
    }
    mPending = false;
    mHeldForSetUp = false;
    Gather();
    const bool active = mRequested;
    // Colliders first: a body made dynamic then has its shape (and its centre of mass) already.
    for (const Ref<Collider>& ref : mColliders)
        if (Collider* c = ref.Get(); c && c->enabled() != active) c->SetEnabled(active);
    for (const Ref<Joint>& ref : mJoints)
        if (Joint* j = ref.Get(); j && j->enabled() != active) j->SetEnabled(active);
    const Rigidbody* source = mInheritFrom.Get();
    for (const Ref<Rigidbody>& ref : mBodies)
    {
        Rigidbody* body = ref.Get();
        // Skipping bodies already in the wanted state also keeps a repeated request from resetting
        // the velocity of one that is falling.
        if (body == nullptr || body->isKinematic() == !active) continue;
        body->SetIsKinematic(!active);
        if (active && source != nullptr)
        {
            body->SetVelocity(source->GetPointVelocity(body->worldCenterOfMass()));
            body->SetAngularVelocity(source->angularVelocity());
        }
    }
}

void Ragdoll::Bind(Binder<Ragdoll>& b)
{
    // Reads back the requested state, which can be ahead of the bodies until the request is
    // applied.
    b.Property<bool>(
        "active", [](const Ragdoll& r) { return r.requestedActive(); },
        [](Ragdoll& r, const bool& v) { r.SetRagdollActive(v); });
}

REGISTER_CLASS(Ragdoll, void);

} // namespace eng
