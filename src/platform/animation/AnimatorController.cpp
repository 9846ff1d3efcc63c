/*
 * Builds the tables an animator plays from and looks entries up by name or id. Adding a parameter,
 * layer or state returns its index, and blend trees, conditions and transitions refer to entries
 * by such indices. Parameters, layers and states are only appended, so an index already handed out
 * keeps its meaning.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/engine/Log.h"

#include <algorithm>

namespace eng
{

int AnimatorHash(std::string_view name)
{
    // Unsigned arithmetic lets the multiply wrap at 32 bits, where signed overflow would be
    // undefined.
    uint32_t hash = 2166136261u;
    for (char c : name)
    {
        // Without the cast, a byte above 127 would sign-extend where char is signed and change the
        // hash's upper bits.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

Motion Motion::Clip(std::shared_ptr<const AnimationClip> clip)
{
    Motion m;
    m.clip = std::move(clip);
    return m;
}

Motion Motion::Blend(int parameter)
{
    Motion m;
    m.parameter = parameter;
    return m;
}

Motion& Motion::Add(float threshold, Motion child)
{
    // An equal threshold goes after those already there. Adding 0.5 to {0, 1} gives index 1, so
    // threshold and child both land in the middle.
    auto at = std::upper_bound(thresholds.begin(), thresholds.end(), threshold);
    // Taken before the insert, which may reallocate and invalidate `at`.
    size_t index = static_cast<size_t>(at - thresholds.begin());
    thresholds.insert(at, threshold);
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    return *this;
}

AnimatorController::AnimatorController(std::string name, std::shared_ptr<const Skeleton> skeleton)
    : mName(std::move(name)), mSkeleton(std::move(skeleton))
{
}

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue)
{
    // A repeated name returns the first entry's index and leaves its type and default as they
    // were, even if the new ones differ.
    if (int existing = ParameterIndex(name); existing >= 0)
    {
        Log::Warning("AnimatorController '" + mName + "': parameter '" + name +
                     "' added twice; kept the first");
        return existing;
    }
    // Hashed before the push, which moves the name away.
    int id = AnimatorHash(name);
    mParameters.push_back({std::move(name), id, type, defaultValue});
    return static_cast<int>(mParameters.size()) - 1;
}

int AnimatorController::AddFloat(std::string name, float defaultValue)
{
    return AddParameter(std::move(name), AnimatorParameterType::Float, defaultValue);
}

int AnimatorController::AddInt(std::string name, int defaultValue)
{
    return AddParameter(std::move(name), AnimatorParameterType::Int, static_cast<float>(defaultValue));
}

int AnimatorController::AddBool(std::string name, bool defaultValue)
{
    return AddParameter(std::move(name), AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f);
}

int AnimatorController::AddLayer(std::string name, float weight)
{
    mLayers.push_back(AnimatorLayer{std::move(name), std::clamp(weight, 0.0f, 1.0f), 0, {}, {}});
    return static_cast<int>(mLayers.size()) - 1;
}

int AnimatorController::AddState(int layer, std::string name, Motion motion, float speed)
{
    // A layer out of range throws here; a negative one casts to a huge index and throws too.
    AnimatorLayer& l = mLayers.at(static_cast<size_t>(layer));
    AnimatorState state;
    // Both hashes and the full name read `name`, so it is moved only after them.
    state.fullName = l.name + "." + name;
    state.nameHash = AnimatorHash(name);
    state.fullPathHash = AnimatorHash(state.fullName);
    state.name = std::move(name);
    state.motion = std::move(motion);
    state.speed = speed;
    l.states.push_back(std::move(state));
    return static_cast<int>(l.states.size()) - 1;
}

void AnimatorController::SetDefaultState(int layer, int state)
{
    mLayers.at(static_cast<size_t>(layer)).defaultState = state;
}

void AnimatorController::AddTransition(int layer, int from, int to, float duration,
                                       std::vector<Condition> conditions)
{
    AnimatorLayer& l = mLayers.at(static_cast<size_t>(layer));
    AnimatorTransition t{from, to, std::max(duration, 0.0f), std::move(conditions)};
    // Any-state transitions are checked before those of the playing state.
    if (from < 0)
    {
        // Inserting before the first transition with its own source state keeps any-state ones in
        // the order added: [any A, own B] plus any C becomes [any A, any C, own B].
        auto firstOwn = std::find_if(l.transitions.begin(), l.transitions.end(),
                                     [](const AnimatorTransition& x) { return x.from >= 0; });
        l.transitions.insert(firstOwn, std::move(t));
    }
    else
        l.transitions.push_back(std::move(t));
}

int AnimatorController::ParameterIndex(std::string_view name) const
{
    for (size_t i = 0; i < mParameters.size(); ++i)
        if (mParameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::ParameterIndexOfId(int id) const
{
    // If two names shared a hash, the parameter added first would be found.
    for (size_t i = 0; i < mParameters.size(); ++i)
        if (mParameters[i].id == id) return static_cast<int>(i);
    return -1;
}

int AnimatorController::StateIndex(int layer, std::string_view name) const
{
    // Unlike the Add calls, a bad layer gives -1 here instead of throwing. The short name is
    // compared, without the layer prefix.
    if (layer < 0 || layer >= static_cast<int>(mLayers.size())) return -1;
    const auto& states = mLayers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

} // namespace eng
