#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"

#include <vector>

namespace eng
{

class Animator;
class Ragdoll;
class Runtime;

// The frame's animation and IK pass (after updates, scheduled calls and routines, before late
// updates): ragdoll switches asked for this frame take effect, then every enabled animator steps
// its state machines and writes its pose, then every animator runs its IK listeners and solves
// its limbs. A service of the runtime.
class AnimationSystem : public EngineSystem
{
public:
    explicit AnimationSystem(Runtime& runtime);

    static AnimationSystem& Get();
    static AnimationSystem* Find(); // null when no runtime or no animation system exists

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void QueueRagdoll(Ragdoll* ragdoll);
    size_t animatorCount() const { return mAnimators.size(); }

    void OnAnimationPass() override;

private:
    Runtime& mRuntime;
    std::vector<Ref<Animator>> mAnimators; // enabled and live, in the order they came alive
    std::vector<Ref<Animator>> mSnapshot;  // reused each pass: callbacks may add or remove animators
    std::vector<Ref<Ragdoll>> mRagdolls;   // switches asked for since the last pass
    std::vector<Ref<Ragdoll>> mRagdollSnapshot;
};

} // namespace eng
