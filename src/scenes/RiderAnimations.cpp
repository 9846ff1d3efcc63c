#include "scenes/RiderAnimations.h"

#include "platform/math/Quaternion.h"
#include "scenes/HumanSkeleton.h"

#include <initializer_list>
#include <string>

namespace game
{

using namespace eng;

namespace
{

// One bone's pose in a held clip: a rotation from the bind pose, and an optional shift.
struct BoneKey
{
    const char* bone;
    Vec3 euler{0.0f}; // degrees: a positive x pitches forward, a positive z rolls to the left
    Vec3 shift{0.0f}; // m from the bind position
};

class ClipMaker
{
public:
    explicit ClipMaker(const Skeleton& skeleton) : mSkeleton(skeleton) {}

    // A pose held for the clip's length: the listed bones, the rest at the bind pose.
    std::shared_ptr<AnimationClip> Held(std::string name, std::initializer_list<BoneKey> keys) const
    {
        auto clip = std::make_shared<AnimationClip>(std::move(name), 1.0f, true);
        for (const BoneKey& key : keys)
            Put(*clip, key, 0.0f);
        return clip;
    }

    void Put(AnimationClip& clip, const BoneKey& key, float time) const
    {
        int bone = mSkeleton.IndexOf(key.bone);
        if (bone < 0) return;
        const BonePose& bind = mSkeleton.bones()[static_cast<size_t>(bone)].bind;
        clip.AddRotationKey(bone, time, bind.rotation * Quaternion::Euler(key.euler));
        clip.AddPositionKey(bone, time, bind.position + key.shift);
    }

    // The turn of a bone that takes its segment (the offset of its `child`) onto `direction`
    // (root space) when the bones above it turn by `above` in all.
    Vec3 Aim(const char* child, const Quat& above, const Vec3& direction) const
    {
        const Vec3 segment = mSkeleton.bones()[static_cast<size_t>(mSkeleton.IndexOf(child))].bind.position;
        const Quat turn = Quaternion::FromToRotation(segment, glm::inverse(above) * direction);
        return Quaternion::EulerAngles(turn);
    }

private:
    const Skeleton& mSkeleton;
};

// Breathing on top of the seated pose, so an idle rider is not a statue.
std::shared_ptr<AnimationClip> Seated(const ClipMaker& make)
{
    auto clip = std::make_shared<AnimationClip>("Seated", 3.0f, true);
    make.Put(*clip, {bones::Chest, Vec3(0.0f)}, 0.0f);
    make.Put(*clip, {bones::Chest, Vec3(2.0f, 0.0f, 0.0f)}, 1.5f);
    make.Put(*clip, {bones::Chest, Vec3(0.0f)}, 3.0f);
    make.Put(*clip, {bones::Neck, Vec3(0.0f)}, 0.0f);
    make.Put(*clip, {bones::Neck, Vec3(-2.0f, 0.0f, 0.0f)}, 1.5f);
    make.Put(*clip, {bones::Neck, Vec3(0.0f)}, 3.0f);
    return clip;
}

// Leaning into a turn: the hips roll and slide to the inside, the head stays nearer level.
std::shared_ptr<AnimationClip> Lean(const ClipMaker& make, const std::string& name, float side, float tuck)
{
    const float roll = 18.0f * side; // side +1 left, −1 right
    return make.Held(name, {{bones::Hips, Vec3(0.0f, 0.0f, roll), Vec3(-0.06f * side, -0.01f, -0.03f * tuck)},
                            {bones::Spine, Vec3(12.0f * tuck, 0.0f, roll * 0.3f)},
                            {bones::Chest, Vec3(8.0f * tuck, 0.0f, 0.0f)},
                            {bones::Neck, Vec3(-18.0f * tuck, 0.0f, -roll * 0.7f)}});
}

std::shared_ptr<AnimationClip> Tuck(const ClipMaker& make)
{
    return make.Held("Tuck", {{bones::Hips, Vec3(0.0f), Vec3(0.0f, -0.01f, -0.03f)},
                              {bones::Spine, Vec3(12.0f, 0.0f, 0.0f)},
                              {bones::Chest, Vec3(8.0f, 0.0f, 0.0f)},
                              {bones::Neck, Vec3(-18.0f, 0.0f, 0.0f)}});
}

// Off the seat on the pegs, knees and elbows soft, head up: what a rider does over a jump.
std::shared_ptr<AnimationClip> Brace(const ClipMaker& make)
{
    return make.Held("Brace", {{bones::Hips, Vec3(-5.0f, 0.0f, 0.0f), Vec3(0.0f, 0.12f, -0.04f)},
                               {bones::Spine, Vec3(15.0f, 0.0f, 0.0f)},
                               {bones::Chest, Vec3(5.0f, 0.0f, 0.0f)},
                               {bones::Neck, Vec3(-20.0f, 0.0f, 0.0f)}});
}

// At a standstill: hips slide left and the left leg reaches down and out for the ground.
std::shared_ptr<AnimationClip> FootDown(const ClipMaker& make)
{
    const Quat hipRoll = Quaternion::Euler(0.0f, 0.0f, 6.0f);
    const Vec3 thighAim = make.Aim(bones::LowerLegL, hipRoll, Vec3(-0.3f, -0.95f, 0.1f));
    const Quat thigh = hipRoll * Quaternion::Euler(thighAim);
    const Vec3 shinAim = make.Aim(bones::FootL, thigh, Vec3(-0.1f, -1.0f, 0.02f));
    return make.Held("FootDown", {{bones::Hips, Vec3(0.0f, 0.0f, 6.0f), Vec3(-0.04f, -0.01f, 0.0f)},
                                  {bones::Spine, Vec3(-4.0f, 0.0f, -3.0f)},
                                  {bones::Neck, Vec3(4.0f, 0.0f, -3.0f)},
                                  {bones::UpperLegL, thighAim},
                                  {bones::LowerLegL, shinAim}});
}

Motion LeanTree(int right, std::shared_ptr<AnimationClip> left, std::shared_ptr<AnimationClip> middle,
                std::shared_ptr<AnimationClip> rightClip)
{
    Motion tree = Motion::Blend(right);
    tree.Add(-1.0f, Motion::Clip(std::move(left)));
    tree.Add(0.0f, Motion::Clip(std::move(middle)));
    tree.Add(1.0f, Motion::Clip(std::move(rightClip)));
    return tree;
}

} // namespace

std::shared_ptr<AnimatorController> MakeRiderController(std::shared_ptr<const Skeleton> skeleton)
{
    const ClipMaker make(*skeleton);
    auto c = std::make_shared<AnimatorController>("Rider", skeleton);
    const int speed = c->AddFloat("speed");
    const int right = c->AddFloat("right");
    const int grounded = c->AddBool("grounded", true);
    const int layer = c->AddLayer("Rider");

    Motion riding = Motion::Blend(speed);
    riding.Add(0.0f, LeanTree(right, Lean(make, "LeanLeft", 1.0f, 0.0f), Seated(make),
                              Lean(make, "LeanRight", -1.0f, 0.0f)));
    riding.Add(kRiderTuckSpeed, LeanTree(right, Lean(make, "TuckLeft", 1.0f, 1.0f), Tuck(make),
                                         Lean(make, "TuckRight", -1.0f, 1.0f)));
    const int ridingState = c->AddState(layer, "Riding", std::move(riding));
    const int stopped = c->AddState(layer, "Stopped", Motion::Clip(FootDown(make)));
    const int airborne = c->AddState(layer, "Airborne", Motion::Clip(Brace(make)));
    c->SetDefaultState(layer, ridingState);

    c->AddTransition(layer, -1, airborne, 0.2f, {{grounded, ConditionMode::IfNot, 0.0f}});
    c->AddTransition(layer, airborne, ridingState, 0.15f, {{grounded, ConditionMode::If, 0.0f}});
    c->AddTransition(layer, ridingState, stopped, 0.4f,
                     {{speed, ConditionMode::Less, 1.0f}, {speed, ConditionMode::Greater, -1.0f}});
    c->AddTransition(layer, stopped, ridingState, 0.3f, {{speed, ConditionMode::Greater, 1.0f}});
    c->AddTransition(layer, stopped, ridingState, 0.3f, {{speed, ConditionMode::Less, -1.0f}});
    return c;
}

} // namespace game
