#pragma once

#include "platform/animation/AnimatorTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

class Transform;

// Runs an animator controller on the bones below its object: parameters, the state machine of
// each layer with its cross-fades and blend trees, the pose written to the bone transforms, and
// IK goals for hands and feet solved by two-bone IK after the pose. Its enabled switch stops all
// of it (bones keep their last pose). The animation system steps it once per frame after the
// updates and routines, before late updates.
class Animator final : public Behaviour
{
public:
    ~Animator() override;

    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // Takes a controller (null stops animating), finds its skeleton's bones below this object by
    // name and starts every layer in its default state with the parameters at their defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return mController.get(); }
    Transform* GetBoneTransform(std::string_view bone) const;

    // Parameters by id (StringToHash) or name. An unknown parameter or one of another type is
    // logged once per name and changes nothing; reading it gives 0 / false.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    // Moves toward `value` by one critically damped step of `deltaTime` (s) with `dampTime` (s)
    // as the smoothing time; a damp time of 0 or less sets it at once.
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime)
    {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }

    // The layer's current state (the one being left while a transition runs).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The current state's full-path hash alone (0 as the info's for a layer out of range), without
    // working out the normalized time.
    int CurrentStateHash(int layer) const;
    std::string_view CurrentStateName(int layer) const; // full name, "" for no such layer
    bool IsInTransition(int layer) const;
    // How much of a clip the layer's last pose holds, 0..1 (cross-fade times blend weights).
    float ClipWeight(std::string_view clip, int layer = 0) const;

    // Steps and poses only every `frames` frames (1, the default: every frame), with the time of
    // the frames between, so a character far off or out of view costs a fraction of a pass; its
    // IK waits with it. `phase` spreads animators with the same interval over different frames.
    // Parameters still change at once when set.
    void SetUpdateInterval(int frames, int phase = 0);
    int updateInterval() const { return mUpdateInterval; }

    // IK goals for this frame: set from an IK listener; reset every pass to the limb's animated
    // end with weight 0. Weights are clamped to 0..1.
    void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return mIK.Goal(goal).position; }
    Quat GetIKRotation(AvatarIKGoal goal) const { return mIK.Goal(goal).rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return mIK.Goal(goal).weight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return mIK.Goal(goal).rotationWeight; }
    // The limb a goal moves: root, middle and end bones, and the way the middle joint bends as a
    // direction in this object's space (knees forward, elbows back and out).
    void SetIKChain(AvatarIKGoal goal, std::string_view root, std::string_view middle, std::string_view end,
                    const Vec3& poleHint);
    // Listeners are called while their owner is alive and, for a behaviour, enabled.
    void AddIKListener(Component* owner, AnimatorIKListener* listener);
    void RemoveIKListener(const AnimatorIKListener* listener);

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(Binder<Animator>& b);

private:
    friend class AnimationSystem;

    struct LayerRuntime
    {
        int current = 0;
        float time = 0.0f; // s into the current state
        int next = -1;     // target of the running transition, -1 for none
        float nextTime = 0.0f;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
    };
    struct ClipWeightEntry
    {
        const AnimationClip* clip;
        float weight;
        float time;
    };
    struct IKChain
    {
        int root = -1, middle = -1, end = -1; // bone indices
        Vec3 poleHint{0.0f, 0.0f, 1.0f};
    };
    struct Listener
    {
        Ref<Component> owner;
        AnimatorIKListener* listener;
    };

    // The animation system's two passes.
    void UpdatePass(float deltaTime);
    void IKPass();

    AnimatorParameter* Find(int id, AnimatorParameterType type) const;
    void StepLayer(int layer, float deltaTime);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void CollectClips(const Motion& motion, float weight, float time);
    void EvaluateLayer(int layer);
    void WritePose();
    void ResetGoals();
    void SolveGoal(AvatarIKGoal goal);
    void SolveScaledGoal(const IKGoalState& goal, const IKChain& chain, Transform& root, Transform& middle,
                         Transform& end);

    std::shared_ptr<const AnimatorController> mController;
    std::vector<Ref<Transform>> mBones; // in skeleton order; null for a bone not found
    AnimatorParameters mParams;
    std::vector<LayerRuntime> mLayers;
    std::vector<std::vector<ClipWeightEntry>> mLayerClips; // per layer, the clips of the last pose
    size_t mCollectLayer = 0;                              // the layer CollectClips fills
    AnimatorIK mIK;
    IKChain mChains[kIKGoalCount];
    std::vector<Listener> mListeners;
    mutable std::vector<int> mWarnedIds; // parameters already logged as unknown or mistyped
    int mUpdateInterval = 1;
    int mFramesWaited = 0;     // frames since the last step
    float mPendingTime = 0.0f; // s of those frames
    bool mPosedThisFrame = true;

    // Reused every frame.
    std::vector<BonePose> mPose;
    std::vector<BonePose> mScratch;
    std::vector<Vec4> mRotationSum;
    std::vector<Vec3> mPositionSum;
    std::vector<float> mWeightSum;
    std::vector<Listener> mListenerSnapshot;
};

} // namespace eng
