#include "platform/animation/TwoBoneIK.h"

#include <gtest/gtest.h>

using namespace eng;

namespace
{

// A right arm: shoulder at the origin, 0.3 m upper arm and 0.27 m forearm hanging down.
const TwoBoneChain kArm{Vec3(0.0f), Vec3(0.0f, -0.3f, 0.0f), Vec3(0.0f, -0.57f, 0.0f)};
const Vec3 kElbowsOut(1.0f, 0.0f, -0.2f);

float Side(const TwoBoneSolution& s, const Vec3& target, const Vec3& pole)
{
    // Which side of the target line the elbow ended on, along the pole.
    const Vec3 dir = glm::normalize(target - kArm.root);
    const Vec3 across = s.middle - dir * glm::dot(s.middle, dir);
    return glm::dot(across, pole);
}

} // namespace

TEST(TwoBoneIK, ReachesEveryReachableTargetKeepingTheBoneLengths)
{
    for (const Vec3 target : {Vec3(0.1f, -0.3f, 0.35f), Vec3(0.0f, 0.0f, 0.5f), Vec3(0.3f, 0.2f, 0.1f),
                              Vec3(0.0f, -0.56f, 0.0f), Vec3(-0.05f, -0.1f, 0.05f)})
    {
        const TwoBoneSolution s = SolveTwoBoneIK(kArm, target, kElbowsOut);
        EXPECT_LT(glm::length(s.end - target), 1e-4f) << target.x << "," << target.y << "," << target.z;
        EXPECT_NEAR(glm::length(s.middle - kArm.root), 0.3f, 1e-5f);
        EXPECT_NEAR(glm::length(s.end - s.middle), 0.27f, 1e-4f);
        // The rotations move the real bones where the solution says.
        const Vec3 middle = s.rootDelta * kArm.middle;
        const Vec3 end = middle + s.middleDelta * (s.rootDelta * (kArm.end - kArm.middle));
        EXPECT_LT(glm::length(middle - s.middle), 1e-4f);
        EXPECT_LT(glm::length(end - s.end), 1e-4f);
        EXPECT_GE(Side(s, target, kElbowsOut), -1e-5f);
    }
}

TEST(TwoBoneIK, StretchesTowardAnUnreachableTargetWithoutFlipping)
{
    // Sweep a target out past the reach and back: the hand stays on the line to the target, the
    // elbow never crosses to the other side of the pole.
    for (float distance = 0.3f; distance <= 1.2f; distance += 0.01f)
    {
        const Vec3 target = distance * glm::normalize(Vec3(0.2f, -0.5f, 0.7f));
        const TwoBoneSolution s = SolveTwoBoneIK(kArm, target, kElbowsOut);
        const Vec3 dir = glm::normalize(target);
        EXPECT_LT(glm::length(s.end - dir * glm::dot(s.end, dir)), 1e-4f) << distance;
        EXPECT_NEAR(glm::length(s.end), std::min(distance, 0.57f * 0.9999f), 1e-4f) << distance;
        EXPECT_GE(Side(s, target, kElbowsOut), -1e-5f) << distance;
    }
    // A pole along the target line falls back to the limb's own bend.
    const TwoBoneChain bent{Vec3(0.0f), Vec3(0.05f, -0.3f, 0.0f), Vec3(0.0f, -0.57f, 0.0f)};
    const TwoBoneSolution s = SolveTwoBoneIK(bent, Vec3(0.0f, -0.4f, 0.0f), Vec3(0.0f, -1.0f, 0.0f));
    EXPECT_GT(s.middle.x, 0.0f);
    EXPECT_LT(glm::length(s.end - Vec3(0.0f, -0.4f, 0.0f)), 1e-4f);
}
