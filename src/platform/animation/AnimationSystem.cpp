/*
 * Holds the enabled animators and the waiting ragdoll switches and drives them once per pass.
 * Objects register themselves through Add and QueueRagdoll, and the pass walks separate snapshots,
 * so a callback can change the lists while it runs. Animator updates come before the first IK
 * call, so an IK listener meets other animators already updated for this frame.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/animation/Ragdoll.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Runtime.h"

#include <algorithm>

namespace eng
{

AnimationSystem::AnimationSystem(Runtime& runtime) : mRuntime(runtime)
{
    mAnimators.reserve(16);
    mSnapshot.reserve(16);
    mRagdolls.reserve(4);
    mRagdollSnapshot.reserve(4);
}

AnimationSystem& AnimationSystem::Get()
{
    return Runtime::Current().Service<AnimationSystem>();
}

AnimationSystem* AnimationSystem::Find()
{
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime ? runtime->FindService<AnimationSystem>() : nullptr;
}

void AnimationSystem::Add(Animator* animator)
{
    // A second entry would step the animator twice in one pass.
    for (const Ref<Animator>& a : mAnimators)
        if (a.Get() == animator) return;
    mAnimators.emplace_back(animator);
}

void AnimationSystem::Remove(Animator* animator)
{
    // Dead entries go too: an animator freed without being disabled leaves no dangling entry.
    mAnimators.erase(std::remove_if(mAnimators.begin(), mAnimators.end(),
                                    [animator](const Ref<Animator>& a)
                                    { return a.Get() == nullptr || a.Get() == animator; }),
                     mAnimators.end());
}

void AnimationSystem::QueueRagdoll(Ragdoll* ragdoll)
{
    for (const Ref<Ragdoll>& queued : mRagdolls)
        if (queued.Get() == ragdoll) return;
    mRagdolls.emplace_back(ragdoll);
}

void AnimationSystem::OnAnimationPass()
{
    // The swap empties the queue before a switch runs, so a switch queued from inside ApplyPending
    // waits for the next pass.
    mRagdollSnapshot.swap(mRagdolls);
    mRagdolls.clear();
    for (const Ref<Ragdoll>& ref : mRagdollSnapshot)
        if (Ragdoll* ragdoll = ref.Get())
            Lifecycle::Guard(ragdoll, "Ragdoll switch", [&] { ragdoll->ApplyPending(); });
    mRagdollSnapshot.clear();

    const float dt = mRuntime.time().deltaTime;
    // An animator added during the pass starts with the next one. One that is disabled or
    // destroyed midway is still listed here, which is why both loops test each entry again.
    mSnapshot = mAnimators;
    for (const Ref<Animator>& ref : mSnapshot)
        if (Animator* a = ref.Get(); a && a->isActiveAndEnabled())
            Lifecycle::Guard(a, "Animator update", [&] { a->UpdatePass(dt); });
    for (const Ref<Animator>& ref : mSnapshot)
        if (Animator* a = ref.Get(); a && a->isActiveAndEnabled())
            Lifecycle::Guard(a, "OnAnimatorIK", [&] { a->IKPass(); });
}

} // namespace eng
