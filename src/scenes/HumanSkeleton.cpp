/*
 * Works out where each joint of a person lies in the rig root's space, then stores the joints as a
 * bone hierarchy. The torso is stacked upward from the hips by length and lean, and the arms and
 * legs are solved from the fixed shoulder and hip joints toward the wrists and ankles. No bone is
 * rotated, so a bone's offset is simply its position minus its parent's.
 */
#include "scenes/HumanSkeleton.h"

#include "platform/animation/TwoBoneIK.h"
#include "platform/math/Mathf.h"

#include <cmath>

namespace game
{

using namespace eng;

namespace
{

// Tilts an upright segment toward +z: 0 degrees gives (0, length, 0), and 0.12 m at 30 degrees
// gives about (0, 0.104, 0.06).
Vec3 Leaning(float length, float degrees)
{
    const float r = degrees * Mathf::Deg2Rad;
    return length * Vec3(0.0f, std::cos(r), std::sin(r));
}

Vec3 Mirror(const Vec3& v)
{
    return Vec3(-v.x, v.y, v.z);
}

// Bends a limb from `root` to reach `target` toward `pole` and returns the middle joint.
Vec3 MiddleJoint(const Vec3& root, const Vec3& target, const Vec3& pole, float upper, float lower)
{
    // Start from a straight limb pointing at the target; the solver bends it.
    const Vec3 dir = glm::length(target - root) > 1e-5f ? glm::normalize(target - root) : Vec3(0, -1, 0);
    // A target on top of the root has no direction to normalise, so the limb then starts out
    // pointing down.
    const TwoBoneChain straight{root, root + dir * upper, root + dir * (upper + lower)};
    return SolveTwoBoneIK(straight, target, pole).middle;
}

void AddLimb(Skeleton& s, int parent, const Vec3& parentAt, const Vec3& root, const Vec3& target,
             const Vec3& pole, float upper, float lower, const char* upperName, const char* lowerName,
             const char* endName)
{
    const Vec3 middle = MiddleJoint(root, target, pole, upper, lower);
    // The end is placed exactly `lower` from the middle joint, not at the target, so the segment
    // keeps its length when the target is too far. An arm spans 0.57 m at most.
    const Vec3 reached = middle + lower * glm::normalize(target - middle);
    int u = s.AddBone(upperName, parent, root - parentAt);
    int l = s.AddBone(lowerName, u, middle - root);
    s.AddBone(endName, l, reached - middle);
}

} // namespace

std::shared_ptr<Skeleton> MakeHumanSkeleton(const HumanFit& fit)
{
    using P = HumanProportions;
    auto s = std::make_shared<Skeleton>();
    const Vec3 hips = fit.hips;
    const Vec3 spine = hips + Vec3(0.0f, 0.02f, 0.0f);
    const Vec3 chest = spine + Leaning(P::kSpine, fit.spineLean);
    const Vec3 neck = chest + Leaning(P::kChest, fit.chestLean);
    // The neck takes 30% of the chest's lean, keeping the head nearer upright: 40 degrees becomes
    // 12.
    const Vec3 head = neck + Leaning(P::kNeck, fit.chestLean * 0.3f);
    const Vec3 shoulderUp = Leaning(P::kChest * 0.8f, fit.chestLean);

    // AddBone returns the index that children name as their parent, so parents are added first; -1
    // marks the root.
    int h = s->AddBone(bones::Hips, -1, hips);
    int sp = s->AddBone(bones::Spine, h, spine - hips);
    int ch = s->AddBone(bones::Chest, sp, chest - spine);
    int nk = s->AddBone(bones::Neck, ch, neck - chest);
    s->AddBone(bones::Head, nk, head - neck);

    const Vec3 shoulderL = chest + shoulderUp + Vec3(-P::kShoulderHalfWidth, 0, 0);
    const Vec3 shoulderR = chest + shoulderUp + Vec3(P::kShoulderHalfWidth, 0, 0);
    AddLimb(*s, ch, chest, shoulderL, fit.leftWrist, Mirror(fit.elbowPole), P::kUpperArm, P::kLowerArm,
            bones::UpperArmL, bones::LowerArmL, bones::HandL);
    AddLimb(*s, ch, chest, shoulderR, fit.rightWrist, fit.elbowPole, P::kUpperArm, P::kLowerArm,
            bones::UpperArmR, bones::LowerArmR, bones::HandR);

    const Vec3 hipL = hips + Vec3(-P::kHipHalfWidth, -0.05f, 0.0f);
    const Vec3 hipR = hips + Vec3(P::kHipHalfWidth, -0.05f, 0.0f);
    AddLimb(*s, h, hips, hipL, fit.leftAnkle, Mirror(fit.kneePole), P::kUpperLeg, P::kLowerLeg,
            bones::UpperLegL, bones::LowerLegL, bones::FootL);
    AddLimb(*s, h, hips, hipR, fit.rightAnkle, fit.kneePole, P::kUpperLeg, P::kLowerLeg, bones::UpperLegR,
            bones::LowerLegR, bones::FootR);
    return s;
}

} // namespace game
