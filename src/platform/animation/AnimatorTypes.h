#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/engine/BindingFwd.h"

#include <string_view>
#include <vector>

namespace eng
{

class Animator;

// The limbs an animator can pin by inverse kinematics.
enum class AvatarIKGoal
{
    LeftFoot,
    RightFoot,
    LeftHand,
    RightHand,
};
constexpr int kIKGoalCount = 4;

// One goal as the last IK pass solved it: world position and rotation, and how far each pulls
// the limb from its animated pose (0 none, 1 all the way).
struct IKGoalState
{
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float weight = 0.0f;         // position weight, 0..1
    float rotationWeight = 0.0f; // 0..1

    static void Bind(Binder<IKGoalState>& b);
};

struct AnimatorIK
{
    IKGoalState leftHand;
    IKGoalState rightHand;
    IKGoalState leftFoot;
    IKGoalState rightFoot;

    IKGoalState& Goal(AvatarIKGoal goal);
    const IKGoalState& Goal(AvatarIKGoal goal) const;
    static void Bind(Binder<AnimatorIK>& b);
};

// A parameter's live value; an int or bool is read and written as its own type by name.
struct AnimatorParameter
{
    AnimatorParameterType type = AnimatorParameterType::Float;
    float value = 0.0f; // float value, or the bool as 0/1
    int intValue = 0;
    float dampVelocity = 0.0f; // state of SetFloat's damping

    float Number() const { return type == AnimatorParameterType::Int ? static_cast<float>(intValue) : value; }
};

// An animator's parameters, reached by name (`param.speed`).
struct AnimatorParameters
{
    using KeyedValue = AnimatorParameter;
    const AnimatorController* controller = nullptr;
    std::vector<AnimatorParameter> values; // in the controller's order

    AnimatorParameter* FindKeyed(std::string_view name);
};

// What a state query answers about a layer's current state.
struct AnimatorStateInfo
{
    int fullPathHash = 0;
    int shortNameHash = 0;
    float normalizedTime = 0.0f; // laps of the state's longest clip so far
    // True for the state's full name ("Locomotion.Idle") or its short name.
    bool IsName(std::string_view name) const
    {
        int hash = AnimatorHash(name);
        return hash == fullPathHash || hash == shortNameHash;
    }
};

// A script that sets IK goals: called once per frame by the animation system, after the pose is
// evaluated and the goals are reset to it, before the limbs are solved.
class AnimatorIKListener
{
public:
    virtual void OnAnimatorIK(Animator& animator, int layer) = 0;

protected:
    ~AnimatorIKListener() = default;
};

} // namespace eng
