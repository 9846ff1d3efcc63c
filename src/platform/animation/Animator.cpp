/*
 * Plays a controller's state machines on the transforms below the animator. SetController must
 * come first: it finds the bones and sizes the arrays that the rest indexes by bone, parameter and
 * layer. On each due pass UpdatePass advances every layer, gathers its weighted clips, blends them
 * into one pose and writes it to the bones. IKPass then lets listeners set goals on that fresh
 * pose and bends the limbs towards them. Parameters are the input to transitions and blends, and
 * the code at the end exposes them to the registry by name.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/TwoBoneIK.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{

const char* TypeName(AnimatorParameterType type)
{
    switch (type)
    {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    }
    return "?";
}

// Walks depth first, a parent before its children, starting with the animator's own object. The
// first object with a bone's name takes the slot, so a later duplicate is ignored.
void FindBones(Transform* t, const Skeleton& skeleton, std::vector<Ref<Transform>>& out)
{
    int index = skeleton.IndexOf(t->gameObject()->name());
    if (index >= 0 && out[static_cast<size_t>(index)] == nullptr) out[static_cast<size_t>(index)] = t;
    for (Transform* child : t->children())
        FindBones(child, skeleton, out);
}

} // namespace

Animator::~Animator() = default;

void Animator::OnEnable()
{
    AnimationSystem::Get().Add(this);
}

void Animator::OnDisable()
{
    if (AnimationSystem* system = AnimationSystem::Find()) system->Remove(this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    // Everything below holds indices into the old controller or its skeleton, so it is dropped
    // before the new one is read. mParams keeps a plain pointer, which stays valid because
    // mController owns the controller.
    mController = std::move(controller);
    mBones.clear();
    mParams.controller = mController.get();
    mParams.values.clear();
    mLayers.clear();
    mLayerClips.clear();
    // Chains store bone numbers of the old skeleton, so SetIKChain has to be called again after a
    // change of controller.
    for (IKChain& chain : mChains)
        chain = IKChain{};
    if (!mController) return;

    const Skeleton& skeleton = *mController->skeleton();
    // One slot per skeleton bone, in skeleton order. A bone that is not found stays null, and the
    // code that uses the slots checks for that.
    mBones.assign(static_cast<size_t>(skeleton.boneCount()), nullptr);
    FindBones(transform(), skeleton, mBones);
    for (size_t i = 0; i < mBones.size(); ++i)
        if (mBones[i] == nullptr)
            Log::Warning("Animator on '" + gameObject()->name() + "': no bone '" + skeleton.bones()[i].name +
                         "' below it; that bone is not animated");

    for (const AnimatorParameterDef& def : mController->parameters())
    {
        AnimatorParameter p;
        p.type = def.type;
        // An Int lives in intValue and the other types in value, with the unused one at 0. The
        // cast cuts fractions: an Int default of 2.7 starts as 2.
        p.value = def.type == AnimatorParameterType::Int ? 0.0f : def.defaultValue;
        p.intValue = def.type == AnimatorParameterType::Int ? static_cast<int>(def.defaultValue) : 0;
        mParams.values.push_back(p);
    }
    for (const AnimatorLayer& layer : mController->layers())
    {
        LayerRuntime runtime;
        // A default outside the list is pulled in: with 3 states, 7 becomes 2. A layer without
        // states gets 0, which is no valid index, so code that looks up the current state must
        // test for an empty list first.
        runtime.current =
            std::clamp(layer.defaultState, 0, std::max(0, static_cast<int>(layer.states.size()) - 1));
        mLayers.push_back(runtime);
        mLayerClips.emplace_back().reserve(16);
    }
    const size_t bones = mBones.size();
    // The pose arrays must match the skeleton's bone count, since EvaluateLayer indexes them by
    // bone without checking.
    mPose = skeleton.BindPose();
    mScratch = mPose;
    mRotationSum.assign(bones, Vec4(0.0f));
    mPositionSum.assign(bones, Vec3(0.0f));
    mWeightSum.assign(bones, 0.0f);
}

Transform* Animator::GetBoneTransform(std::string_view bone) const
{
    if (!mController) return nullptr;
    int index = mController->skeleton()->IndexOf(bone);
    return index < 0 ? nullptr : mBones[static_cast<size_t>(index)].Get();
}

// ---- parameters ---------------------------------------------------------------------------

AnimatorParameter* Animator::Find(int id, AnimatorParameterType type) const
{
    int index = mController ? mController->ParameterIndexOfId(id) : -1;
    AnimatorParameter* p =
        index < 0 ? nullptr : const_cast<AnimatorParameter*>(&mParams.values[static_cast<size_t>(index)]);
    if (p != nullptr && p->type == type) return p;
    // Each id is reported once, so a bad id used every frame does not flood the log. The list
    // holds ids alone: a missing parameter and a wrong type under one id share a single warning.
    if (std::find(mWarnedIds.begin(), mWarnedIds.end(), id) == mWarnedIds.end())
    {
        mWarnedIds.push_back(id);
        const std::string owner = gameObject() ? gameObject()->name() : std::string("?");
        if (p == nullptr)
            Log::Warning("Animator on '" + owner + "': no parameter with id " + std::to_string(id));
        else
            Log::Warning("Animator on '" + owner + "': parameter '" +
                         mController->parameters()[static_cast<size_t>(index)].name + "' is a " +
                         TypeName(p->type) + ", not a " + TypeName(type));
    }
    return nullptr;
}

float Animator::GetFloat(int id) const
{
    const AnimatorParameter* p = Find(id, AnimatorParameterType::Float);
    return p ? p->value : 0.0f;
}

void Animator::SetFloat(int id, float value)
{
    if (AnimatorParameter* p = Find(id, AnimatorParameterType::Float); p && std::isfinite(value))
    {
        // Clearing the velocity makes a later damped call start from rest instead of carrying on
        // an earlier motion. A value that is not finite is ignored and the old one stays.
        p->value = value;
        p->dampVelocity = 0.0f;
    }
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime)
{
    AnimatorParameter* p = Find(id, AnimatorParameterType::Float);
    if (!p || !std::isfinite(value)) return;
    // Written as a negation so that a NaN damp time also takes the direct path, along with zero
    // and negative ones.
    if (!(dampTime > 0.0f))
    {
        SetFloat(id, value);
        return;
    }
    // The velocity is kept in the parameter between calls, so one call makes one step and the
    // caller has to repeat it to reach the target.
    p->value = Mathf::SmoothDamp(p->value, value, p->dampVelocity, dampTime, Mathf::Infinity, deltaTime);
}

bool Animator::GetBool(int id) const
{
    const AnimatorParameter* p = Find(id, AnimatorParameterType::Bool);
    return p && p->value != 0.0f;
}

void Animator::SetBool(int id, bool value)
{
    if (AnimatorParameter* p = Find(id, AnimatorParameterType::Bool)) p->value = value ? 1.0f : 0.0f;
}

int Animator::GetInteger(int id) const
{
    const AnimatorParameter* p = Find(id, AnimatorParameterType::Int);
    return p ? p->intValue : 0;
}

void Animator::SetInteger(int id, int value)
{
    if (AnimatorParameter* p = Find(id, AnimatorParameterType::Int)) p->intValue = value;
}

// ---- states -------------------------------------------------------------------------------

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    AnimatorStateInfo info;
    if (!mController || layer < 0 || layer >= static_cast<int>(mLayers.size())) return info;
    const LayerRuntime& runtime = mLayers[static_cast<size_t>(layer)];
    const auto& states = mController->layers()[static_cast<size_t>(layer)].states;
    if (states.empty()) return info;
    // During a fade this is still the state being left; StepLayer changes `current` when the fade
    // ends.
    const AnimatorState& state = states[static_cast<size_t>(runtime.current)];
    info.fullPathHash = state.fullPathHash;
    info.shortNameHash = state.nameHash;
    float length = 0.0f;
    for (const ClipWeightEntry& e : mLayerClips[static_cast<size_t>(layer)])
        length = std::max(length, e.clip->length());
    info.normalizedTime = length > 0.0f ? runtime.time * state.speed / length : 0.0f;
    return info;
}

int Animator::CurrentStateHash(int layer) const
{
    if (!mController || layer < 0 || layer >= static_cast<int>(mLayers.size())) return 0;
    const auto& states = mController->layers()[static_cast<size_t>(layer)].states;
    if (states.empty()) return 0;
    return states[static_cast<size_t>(mLayers[static_cast<size_t>(layer)].current)].fullPathHash;
}

std::string_view Animator::CurrentStateName(int layer) const
{
    if (!mController || layer < 0 || layer >= static_cast<int>(mLayers.size())) return {};
    const auto& states = mController->layers()[static_cast<size_t>(layer)].states;
    if (states.empty()) return {};
    return states[static_cast<size_t>(mLayers[static_cast<size_t>(layer)].current)].fullName;
}

bool Animator::IsInTransition(int layer) const
{
    if (layer < 0 || layer >= static_cast<int>(mLayers.size())) return false;
    return mLayers[static_cast<size_t>(layer)].next >= 0;
}

float Animator::ClipWeight(std::string_view clip, int layer) const
{
    if (layer < 0 || layer >= static_cast<int>(mLayerClips.size())) return 0.0f;
    float sum = 0.0f;
    // A clip can be listed more than once, by two branches of a blend or by both states of a fade,
    // so its weights are added. At a quarter of a fade between two states that play the same clip,
    // 0.75 + 0.25 gives 1.
    for (const ClipWeightEntry& e : mLayerClips[static_cast<size_t>(layer)])
        if (e.clip->name() == clip) sum += e.weight;
    return sum;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const
{
    // All conditions must hold, and an empty list holds at once. A condition on a parameter that
    // does not exist fails, which blocks its transition.
    for (const Condition& c : t.conditions)
    {
        if (c.parameter < 0 || c.parameter >= static_cast<int>(mParams.values.size())) return false;
        const AnimatorParameter& p = mParams.values[static_cast<size_t>(c.parameter)];
        const float v = p.Number();
        bool holds = false;
        switch (c.mode)
        {
        case ConditionMode::If:
            holds = v != 0.0f;
            break;
        case ConditionMode::IfNot:
            holds = v == 0.0f;
            break;
        case ConditionMode::Greater:
            holds = v > c.threshold;
            break;
        case ConditionMode::Less:
            holds = v < c.threshold;
            break;
        case ConditionMode::Equals:
            holds = v == c.threshold;
            break;
        case ConditionMode::NotEqual:
            holds = v != c.threshold;
            break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::StepLayer(int layer, float deltaTime)
{
    const AnimatorLayer& def = mController->layers()[static_cast<size_t>(layer)];
    LayerRuntime& r = mLayers[static_cast<size_t>(layer)];
    if (def.states.empty()) return;
    // State time is already scaled by the state's speed, and it runs on past the clip's length;
    // the clip wraps or clamps it when sampled.
    r.time += deltaTime * def.states[static_cast<size_t>(r.current)].speed;
    if (r.next >= 0)
    {
        r.nextTime += deltaTime * def.states[static_cast<size_t>(r.next)].speed;
        // The fade runs in plain seconds, whatever the speed of the two states.
        r.fadeElapsed += deltaTime;
        // No transition is looked at while a fade runs, so a fade can't be interrupted. With a
        // duration of 0.25 and steps of 0.1, the third step reaches 0.3 and completes it.
        if (r.fadeElapsed < r.fadeDuration) return;
        // The new state keeps the time it gathered during the fade, so its motion does not jump.
        // Control then goes on to the transitions, and another one may start in this same step.
        r.current = r.next;
        r.time = r.nextTime;
        r.next = -1;
    }
    for (const AnimatorTransition& t : def.transitions)
    {
        // A negative `from` matches any state. Such a transition is skipped when its target is
        // already current, or it would restart that state on each step while its conditions hold.
        if (t.from >= 0 && t.from != r.current) continue;
        if (t.from < 0 && t.to == r.current) continue;
        if (t.to < 0 || t.to >= static_cast<int>(def.states.size()) || !ConditionsHold(t)) continue;
        // Without a duration the state changes at once and is evaluated from time 0 in this same
        // pass.
        if (t.duration <= 0.0f)
        {
            r.current = t.to;
            r.time = 0.0f;
        }
        else
        {
            r.next = t.to;
            r.nextTime = 0.0f;
            r.fadeElapsed = 0.0f;
            r.fadeDuration = t.duration;
        }
        // The first transition that fits wins, so their order in the controller is their priority.
        break;
    }
}

// ---- pose ---------------------------------------------------------------------------------

void Animator::CollectClips(const Motion& motion, float weight, float time)
{
    // Dropping zero weights keeps out clips that add nothing, such as the incoming state at the
    // very start of a fade or the far side of a blend that sits exactly on a threshold.
    if (weight <= 0.0f) return;
    if (motion.clip)
    {
        // The entry points to a clip without owning it; the controller's motion does, and
        // SetController clears these lists when it lets the controller go.
        mLayerClips[mCollectLayer].push_back({motion.clip.get(), weight, time});
        return;
    }
    if (motion.children.empty()) return;
    float v = 0.0f;
    if (motion.parameter >= 0 && motion.parameter < static_cast<int>(mParams.values.size()))
        v = mParams.values[static_cast<size_t>(motion.parameter)].Number();
    // The blend needs one threshold per child, in ascending order. A value at or beyond either end
    // gives the whole weight to the outer child.
    const std::vector<float>& th = motion.thresholds;
    if (v <= th.front()) return CollectClips(motion.children.front(), weight, time);
    if (v >= th.back()) return CollectClips(motion.children.back(), weight, time);
    size_t i = 1;
    while (th[i] < v)
        ++i;
    // Splits the weight between the two neighbours and keeps its sum. With thresholds 0, 2 and 6,
    // value 3 and weight 0.5, i is 2 and t is 0.25, so child 1 gets 0.375 and child 2 gets 0.125.
    // Children may be blends themselves, in which case the split goes on below them.
    const float span = th[i] - th[i - 1];
    const float t = span > 0.0f ? (v - th[i - 1]) / span : 1.0f;
    CollectClips(motion.children[i - 1], weight * (1.0f - t), time);
    CollectClips(motion.children[i], weight * t, time);
}

void Animator::EvaluateLayer(int layer)
{
    const Skeleton& skeleton = *mController->skeleton();
    const AnimatorLayer& def = mController->layers()[static_cast<size_t>(layer)];
    const LayerRuntime& r = mLayers[static_cast<size_t>(layer)];
    mCollectLayer = static_cast<size_t>(layer);
    mLayerClips[mCollectLayer].clear();
    if (!def.states.empty())
    {
        // The share of the incoming state: 0.1 s into a fade of 0.4 s gives 0.25, and the outgoing
        // state keeps 0.75.
        const float fade = r.next >= 0 && r.fadeDuration > 0.0f
                               ? std::clamp(r.fadeElapsed / r.fadeDuration, 0.0f, 1.0f)
                               : 0.0f;
        CollectClips(def.states[static_cast<size_t>(r.current)].motion, 1.0f - fade, r.time);
        if (r.next >= 0) CollectClips(def.states[static_cast<size_t>(r.next)].motion, fade, r.nextTime);
    }
    const auto& clips = mLayerClips[static_cast<size_t>(layer)];

    // The sums are shared by all layers, so each layer has to start from zero.
    std::fill(mRotationSum.begin(), mRotationSum.end(), Vec4(0.0f));
    std::fill(mPositionSum.begin(), mPositionSum.end(), Vec3(0.0f));
    std::fill(mWeightSum.begin(), mWeightSum.end(), 0.0f);
    const auto& bones = skeleton.bones();
    for (const ClipWeightEntry& e : clips)
    {
        // Sample writes only keyed bones, so without this reset a bone would keep the value of the
        // clip sampled before.
        for (size_t b = 0; b < bones.size(); ++b)
            mScratch[b] = bones[b].bind;
        e.clip->Sample(e.time, mScratch);
        for (size_t b = 0; b < bones.size(); ++b)
        {
            // Layers above the first touch only the bones their clips key.
            if (layer > 0 && !e.clip->KeysBone(static_cast<int>(b))) continue;
            Quat q = mScratch[b].rotation;
            // q and -q are the same rotation but cancel in a sum. Turning each to the side of the
            // bind rotation prevents this: equal shares of w = 1 and w = -1 would otherwise add up
            // to 0 and leave nothing to normalize.
            if (Quaternion::Dot(q, bones[b].bind.rotation) < 0.0f) q = -q;
            mRotationSum[b] += e.weight * Vec4(q.x, q.y, q.z, q.w);
            mPositionSum[b] += e.weight * mScratch[b].position;
            mWeightSum[b] += e.weight;
        }
    }
    // The base layer ignores its own weight, as there is nothing below it to blend with.
    const float layerWeight = layer == 0 ? 1.0f : def.weight;
    for (size_t b = 0; b < bones.size(); ++b)
    {
        // No clip of this layer drives the bone. The base layer puts it back to bind so it does
        // not keep last pass's value; a higher layer leaves the result of the layers below.
        if (mWeightSum[b] <= 0.0f)
        {
            if (layer == 0) mPose[b] = bones[b].bind;
            continue;
        }
        const Vec4& s = mRotationSum[b];
        // Normalizing removes the total weight from the rotation, while the position needs the
        // division. If one clip of weight 0.25 is alone in keying a bone at x = 2, the sum is 0.5
        // and the division restores 2.
        const Quat blended = Quaternion::Normalize(QuatXYZW(s.x, s.y, s.z, s.w));
        const Vec3 position = mPositionSum[b] / mWeightSum[b];
        // A layer at full weight replaces the pose: no blend with what was there (the base
        // layer of every animated character, every bone of every pose).
        if (layerWeight >= 1.0f)
        {
            mPose[b].rotation = blended;
            mPose[b].position = position;
            continue;
        }
        mPose[b].rotation = Quaternion::Slerp(mPose[b].rotation, blended, layerWeight);
        mPose[b].position = glm::mix(mPose[b].position, position, layerWeight);
    }
}

void Animator::WritePose()
{
    for (size_t b = 0; b < mBones.size(); ++b)
    {
        Transform* bone = mBones[b].Get();
        // The slot is null if the bone was not found or its transform is gone; the other bones are
        // still written.
        if (bone == nullptr) continue;
        bone->SetLocalPosition(mPose[b].position);
        bone->SetLocalRotation(mPose[b].rotation);
    }
}

void Animator::SetUpdateInterval(int frames, int phase)
{
    frames = std::max(frames, 1);
    // Repeating the current interval changes nothing, so a caller may do it every frame without
    // disturbing the count.
    if (frames == mUpdateInterval) return;
    // A longer wait starts at the animator's own phase; a shorter one is over within it.
    const int spread = ((phase % frames) + frames) % frames;
    // Animators with different phases pose on different frames. With 4 frames, phase 3 poses on
    // the next pass and phase 0 on the fourth; phase -1 wraps to 3. When the interval gets
    // shorter, the cap at frames - 1 keeps the next pose at most one new interval away.
    mFramesWaited = frames > mUpdateInterval ? spread : std::min(mFramesWaited, frames - 1);
    mUpdateInterval = frames;
}

void Animator::UpdatePass(float deltaTime)
{
    // Cleared before the early returns, so a pass that poses nothing also skips IK.
    mPosedThisFrame = false;
    if (!mController || mBones.empty()) return;
    // Skipped frames still count towards the time: at an interval of 3 and 0.02 s per frame, the
    // third pass steps by 0.06 s.
    mPendingTime += deltaTime;
    if (++mFramesWaited < mUpdateInterval) return;
    const float elapsed = mPendingTime;
    mPendingTime = 0.0f;
    mFramesWaited = 0;
    mPosedThisFrame = true;
    // Layers must run from the base upwards, because each blends over what the lower ones left in
    // mPose. The bones are written once, after the last layer.
    for (int layer = 0; layer < static_cast<int>(mLayers.size()); ++layer)
    {
        StepLayer(layer, elapsed);
        EvaluateLayer(layer);
    }
    WritePose();
}

// ---- IK -----------------------------------------------------------------------------------

IKGoalState& AnimatorIK::Goal(AvatarIKGoal goal)
{
    switch (goal)
    {
    case AvatarIKGoal::LeftFoot:
        return leftFoot;
    case AvatarIKGoal::RightFoot:
        return rightFoot;
    case AvatarIKGoal::LeftHand:
        return leftHand;
    case AvatarIKGoal::RightHand:
        // The right hand is returned after the switch, so the function yields a valid reference
        // for any value.
        break;
    }
    return rightHand;
}

const IKGoalState& AnimatorIK::Goal(AvatarIKGoal goal) const
{
    return const_cast<AnimatorIK*>(this)->Goal(goal);
}

// ResetGoals overwrites the goals of limbs whose end bone exists at the start of each IK pass, so
// a position has to be set from OnAnimatorIK to take effect. One that is not finite is dropped and
// the goal stays where it was.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position)
{
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
        mIK.Goal(goal).position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation)
{
    mIK.Goal(goal).rotation = Quaternion::Normalize(rotation);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight)
{
    // A weight that is not finite turns the goal off instead of keeping the old weight.
    mIK.Goal(goal).weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight)
{
    mIK.Goal(goal).rotationWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::SetIKChain(AvatarIKGoal goal, std::string_view root, std::string_view middle,
                          std::string_view end, const Vec3& poleHint)
{
    IKChain& chain = mChains[static_cast<int>(goal)];
    // Cleared first, so a failed call does not leave the earlier chain in use.
    chain = IKChain{};
    if (!mController)
    {
        Log::Warning("Animator on '" + gameObject()->name() + "': an IK chain needs a controller first");
        return;
    }
    const Skeleton& skeleton = *mController->skeleton();
    chain.root = skeleton.IndexOf(root);
    chain.middle = skeleton.IndexOf(middle);
    chain.end = skeleton.IndexOf(end);
    chain.poleHint = poleHint;
    // A chain is stored whole or not at all: SolveGoal tests only `end` before it indexes the
    // bones with all three numbers.
    if (chain.root < 0 || chain.middle < 0 || chain.end < 0)
    {
        Log::Warning("Animator on '" + gameObject()->name() + "': IK chain " + std::string(root) + "/" +
                     std::string(middle) + "/" + std::string(end) + " names a bone the skeleton lacks");
        chain = IKChain{};
    }
}

void Animator::AddIKListener(Component* owner, AnimatorIKListener* listener)
{
    if (owner == nullptr || listener == nullptr) return;
    // Adding a listener again replaces its entry, so it is called once per pass; it moves to the
    // end of the order and takes the new owner.
    RemoveIKListener(listener);
    // The listener is a plain pointer, and the owner's Ref is what shows whether it may still be
    // called. The listener must therefore live at least as long as its owner.
    mListeners.push_back({Ref<Component>(owner), listener});
}

void Animator::RemoveIKListener(const AnimatorIKListener* listener)
{
    mListeners.erase(std::remove_if(mListeners.begin(), mListeners.end(),
                                    [listener](const Listener& l) { return l.listener == listener; }),
                     mListeners.end());
}

namespace
{

// A limb's world poses, from two walks up the hierarchy (the root's parent's rotation and the
// root's position) instead of one per bone and query; bones inside the limb are unscaled.
struct LimbPose
{
    Quat parent, root, middle, end;
    Vec3 rootAt, middleAt, endAt;

    // Builds each world pose from the one above it, so `m` must be a direct child of `r` and `e` a
    // direct child of `m`. Without rotation, a root at height 2 and local offsets of -1 and -0.5
    // put the middle at 1 and the end at 0.5.
    LimbPose(const Transform& r, const Transform& m, const Transform& e)
    {
        parent = r.parent() ? r.parent()->rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
        rootAt = r.position();
        root = parent * r.localRotation();
        middle = root * m.localRotation();
        end = middle * e.localRotation();
        middleAt = rootAt + root * m.localPosition();
        endAt = middleAt + middle * e.localPosition();
    }
};

// The end bone needs no such test: its own scale does not move its origin.
bool Unscaled(const Transform& t)
{
    return t.localScale() == Vec3(1.0f);
}

} // namespace

void Animator::ResetGoals()
{
    for (int g = 0; g < kIKGoalCount; ++g)
    {
        IKGoalState& goal = mIK.Goal(static_cast<AvatarIKGoal>(g));
        // Weights last for one pass, so a listener has to ask for its goal again each time or the
        // limb follows the animation.
        goal.weight = goal.rotationWeight = 0.0f;
        const IKChain& chain = mChains[g];
        Transform* end = chain.end >= 0 ? mBones[static_cast<size_t>(chain.end)].Get() : nullptr;
        Transform* root = chain.root >= 0 ? mBones[static_cast<size_t>(chain.root)].Get() : nullptr;
        Transform* middle = chain.middle >= 0 ? mBones[static_cast<size_t>(chain.middle)].Get() : nullptr;
        if (end == nullptr) continue;
        // The goal starts at the animated end of the limb, so a listener can read it and set an
        // offset from there. LimbPose does this with fewer walks up the hierarchy, but it leaves
        // out bone scale, so scaled limbs ask the transforms.
        if (root && middle && Unscaled(*root) && Unscaled(*middle))
        {
            const LimbPose limb(*root, *middle, *end);
            goal.position = limb.endAt;
            goal.rotation = limb.end;
        }
        else
        {
            goal.position = end->position();
            goal.rotation = end->rotation();
        }
    }
}

void Animator::SolveGoal(AvatarIKGoal which)
{
    const IKGoalState& goal = mIK.Goal(which);
    const IKChain& chain = mChains[static_cast<int>(which)];
    if (chain.end < 0 || (goal.weight <= 0.0f && goal.rotationWeight <= 0.0f)) return;
    Transform* root = mBones[static_cast<size_t>(chain.root)].Get();
    Transform* middle = mBones[static_cast<size_t>(chain.middle)].Get();
    Transform* end = mBones[static_cast<size_t>(chain.end)].Get();
    if (!root || !middle || !end) return;
    if (!Unscaled(*root) || !Unscaled(*middle))
    {
        SolveScaledGoal(goal, chain, *root, *middle, *end);
        return;
    }
    const LimbPose limb(*root, *middle, *end);
    Quat rootWorld = limb.root;
    Quat middleWorld = limb.middle;
    if (goal.weight > 0.0f)
    {
        const TwoBoneChain bones{limb.rootAt, limb.middleAt, limb.endAt};
        // The weight moves the target, not the solved rotations: at 0.5, an end at height 0 and a
        // goal at 0.2 give a target at 0.1. The limb is then solved fully for that point.
        const Vec3 target = glm::mix(limb.endAt, goal.position, goal.weight);
        const TwoBoneSolution s =
            SolveTwoBoneIK(bones, target, transform()->TransformDirection(chain.poleHint));
        // The deltas are world rotations, so they multiply from the left. Turning the root carries
        // the middle bone along, which is why the middle takes the root's delta before its own.
        rootWorld = Quaternion::Normalize(s.rootDelta * limb.root);
        middleWorld = Quaternion::Normalize(s.middleDelta * s.rootDelta * limb.middle);
        // Goes back from world to local by removing the parent's rotation. The middle bone must
        // use the new rootWorld, since its parent has just turned.
        root->SetLocalRotation(Quaternion::Normalize(glm::inverse(limb.parent) * rootWorld));
        middle->SetLocalRotation(Quaternion::Normalize(glm::inverse(rootWorld) * middleWorld));
    }
    if (goal.rotationWeight > 0.0f)
    {
        // middleWorld includes the solve above, so this is where the end bone points after the
        // limb has moved. With only a rotation weight it is the animated pose, and the end turns
        // in place.
        const Quat endWorld = middleWorld * end->localRotation();
        const Quat turned = Quaternion::Slerp(endWorld, goal.rotation, goal.rotationWeight);
        end->SetLocalRotation(Quaternion::Normalize(glm::inverse(middleWorld) * turned));
    }
}

// The same through the transforms' own world queries, for limbs with scaled bones.
void Animator::SolveScaledGoal(const IKGoalState& goal, const IKChain& chain, Transform& root,
                               Transform& middle, Transform& end)
{
    if (goal.weight > 0.0f)
    {
        const TwoBoneChain limb{root.position(), middle.position(), end.position()};
        const Vec3 target = glm::mix(limb.end, goal.position, goal.weight);
        const TwoBoneSolution s =
            SolveTwoBoneIK(limb, target, transform()->TransformDirection(chain.poleHint));
        // Read before the root turns. Read afterwards, it would already contain the root's delta,
        // and the line that sets the middle bone would apply it twice.
        const Quat middleWorld = middle.rotation();
        root.SetRotation(s.rootDelta * root.rotation());
        middle.SetRotation(s.middleDelta * s.rootDelta * middleWorld);
    }
    if (goal.rotationWeight > 0.0f)
        end.SetRotation(Quaternion::Slerp(end.rotation(), goal.rotation, goal.rotationWeight));
}

void Animator::IKPass()
{
    // On a frame without a new pose the bones still hold the last solved result. Solving again
    // would start from that instead of from the animation.
    if (!mController || mBones.empty() || !mPosedThisFrame) return;
    ResetGoals();
    // Listeners may add or remove others while they run; such changes count from the next pass.
    // Assigning into a member reuses its storage.
    mListenerSnapshot.assign(mListeners.begin(), mListeners.end());
    for (const Listener& l : mListenerSnapshot)
    {
        Component* owner = l.owner.Get();
        if (owner == nullptr || !owner->isActiveAndEnabled()) continue;
        // A listener may disable this animator: the pass stops with it.
        if (!isActiveAndEnabled()) return;
        Lifecycle::Guard(owner, "OnAnimatorIK", [&] { l.listener->OnAnimatorIK(*this, 0); });
    }
    // Limbs are solved after the last listener has run, so if two listeners set the same goal, the
    // later one decides.
    for (int g = 0; g < kIKGoalCount; ++g)
        SolveGoal(static_cast<AvatarIKGoal>(g));
}

// ---- registry -----------------------------------------------------------------------------

AnimatorParameter* AnimatorParameters::FindKeyed(std::string_view name)
{
    if (controller == nullptr) return nullptr;
    int index = controller->ParameterIndex(name);
    return index < 0 || index >= static_cast<int>(values.size()) ? nullptr
                                                                 : &values[static_cast<size_t>(index)];
}

template <>
struct Codec<AnimatorParameter>
{
    // The JSON type follows the parameter's type: a whole number, true or false, or a decimal
    // number.
    static Json Write(const AnimatorParameter& p)
    {
        switch (p.type)
        {
        case AnimatorParameterType::Int:
            return p.intValue;
        case AnimatorParameterType::Bool:
            return p.value != 0.0f;
        case AnimatorParameterType::Float:
            break;
        }
        return static_cast<double>(p.value);
    }
    static void Read(const Json& j, AnimatorParameter& p)
    {
        switch (p.type)
        {
        case AnimatorParameterType::Int:
            Codec<int>::Read(j, p.intValue);
            return;
        case AnimatorParameterType::Bool:
        {
            // Goes through a local because the parameter stores a bool as 1 or 0 in its float.
            bool b = false;
            Codec<bool>::Read(j, b);
            p.value = b ? 1.0f : 0.0f;
            return;
        }
        case AnimatorParameterType::Float:
            break;
        }
        Codec<float>::Read(j, p.value);
        // As in SetFloat, a written value ends any damping in progress.
        p.dampVelocity = 0.0f;
    }
};

template <>
struct Codec<AnimatorParameters>
{
    static Json Write(const AnimatorParameters& params)
    {
        Json out = Json::object();
        if (params.controller == nullptr) return out;
        // The values stand in the order of the controller's parameters, as SetController filled
        // them, so one index serves both.
        for (size_t i = 0; i < params.values.size(); ++i)
            out[params.controller->parameters()[i].name] = Codec<AnimatorParameter>::Write(params.values[i]);
        return out;
    }
    static void Read(const Json& j, AnimatorParameters& params)
    {
        if (!j.is_object()) ThrowWrongType("an object of parameters", j);
        // Works on a copy so that a write is taken whole or not at all: if one name is unknown or
        // one value has the wrong type, the exception leaves `params` as it was. Parameters that
        // the object does not name keep their values.
        AnimatorParameters copy = params;
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            AnimatorParameter* p = copy.FindKeyed(it.key());
            if (p == nullptr) throw RegistryError("no parameter '" + it.key() + "'");
            Codec<AnimatorParameter>::Read(it.value(), *p);
        }
        params = std::move(copy);
    }
};

void IKGoalState::Bind(Binder<IKGoalState>& b)
{
    b.MB_FIELD(position).MB_FIELD(rotation).MB_FIELD(weight).MB_FIELD(rotationWeight);
}

void AnimatorIK::Bind(Binder<AnimatorIK>& b)
{
    b.MB_FIELD(leftHand).MB_FIELD(rightHand).MB_FIELD(leftFoot).MB_FIELD(rightFoot);
}

void Animator::Bind(Binder<Animator>& b)
{
    using A = Animator;
    // State and transition are reported for the base layer alone and have a getter but no setter
    // here, so this binding changes states through the parameters.
    b.Field("param", &A::mParams)
        .Property<std::string>("state", [](const A& a) { return std::string(a.CurrentStateName(0)); })
        .Property<bool>("inTransition", [](const A& a) { return a.IsInTransition(0); })
        .ReadOnly("ik", &A::mIK);
}

REGISTER_RECORD(IKGoalState);
REGISTER_RECORD(AnimatorIK);
REGISTER_CLASS(Animator, eng::Behaviour);

} // namespace eng
