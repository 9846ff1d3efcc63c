#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Skeleton.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

enum class AnimatorParameterType
{
    Float,
    Int,
    Bool,
};

// What a state plays: one clip, or a 1D blend tree over a float parameter whose children are
// motions themselves (so a lean tree can sit inside a tuck tree).
struct Motion
{
    std::shared_ptr<const AnimationClip> clip; // set for a clip
    int parameter = -1;                        // a blend tree: index of its float parameter
    std::vector<float> thresholds;             // ascending, one per child
    std::vector<Motion> children;

    static Motion Clip(std::shared_ptr<const AnimationClip> clip);
    static Motion Blend(int parameter);
    Motion& Add(float threshold, Motion child); // keeps thresholds ascending
};

enum class ConditionMode
{
    If,       // bool parameter true
    IfNot,    // bool parameter false
    Greater,  // float or int above the threshold
    Less,     // float or int below the threshold
    Equals,   // int equal to the threshold
    NotEqual, // int different from the threshold
};

struct Condition
{
    int parameter = -1; // index
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorState
{
    std::string name;
    std::string fullName; // "<layer>.<state>", what a state query compares
    int nameHash = 0;
    int fullPathHash = 0;
    Motion motion;
    float speed = 1.0f;
};

// A transition runs when every condition holds (none: at once); from -1 means from any state
// (never to the state already playing). It cross-fades over `duration` seconds.
struct AnimatorTransition
{
    int from = -1;
    int to = 0;
    float duration = 0.25f;
    std::vector<Condition> conditions;
};

struct AnimatorLayer
{
    std::string name;
    float weight = 1.0f; // layers above the first override the bones their clips key
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions; // checked in order, any-state ones first
};

struct AnimatorParameterDef
{
    std::string name;
    int id = 0; // Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f; // an int's or bool's default as a number
};

// The shared definition an animator runs: parameters, layers of states with their motions, and
// transitions, for one skeleton. Built in code by the content that owns the rig.
class AnimatorController
{
public:
    AnimatorController(std::string name, std::shared_ptr<const Skeleton> skeleton);

    const std::string& name() const { return mName; }
    const std::shared_ptr<const Skeleton>& skeleton() const { return mSkeleton; }

    int AddFloat(std::string name, float defaultValue = 0.0f);
    int AddInt(std::string name, int defaultValue = 0);
    int AddBool(std::string name, bool defaultValue = false);
    int AddLayer(std::string name, float weight = 1.0f);
    int AddState(int layer, std::string name, Motion motion, float speed = 1.0f);
    void SetDefaultState(int layer, int state);
    void AddTransition(int layer, int from, int to, float duration, std::vector<Condition> conditions);

    int ParameterIndex(std::string_view name) const; // -1 when none
    int ParameterIndexOfId(int id) const;
    int StateIndex(int layer, std::string_view name) const;
    const std::vector<AnimatorParameterDef>& parameters() const { return mParameters; }
    const std::vector<AnimatorLayer>& layers() const { return mLayers; }

private:
    int AddParameter(std::string name, AnimatorParameterType type, float defaultValue);

    std::string mName;
    std::shared_ptr<const Skeleton> mSkeleton;
    std::vector<AnimatorParameterDef> mParameters;
    std::vector<AnimatorLayer> mLayers;
};

// Parameter ids: a 32-bit FNV-1a hash of the name, the same in every run.
int AnimatorHash(std::string_view name);

} // namespace eng
