#pragma once

#include "platform/animation/Skeleton.h"
#include "platform/math/Types.h"

#include <memory>

namespace game
{

// Where a person's hands and feet rest in the bind pose, in the rig root's space, and how the
// torso leans: a rider's grips and pegs, or a pedestrian's sides and floor. The limbs are bent
// by two-bone IK toward their poles to reach them, so the bind pose already holds the grips.
struct HumanFit
{
    eng::Vec3 hips{0.0f, 0.95f, 0.0f}; // pelvis, m
    float spineLean = 0.0f;            // degrees forward from upright, lower back
    float chestLean = 0.0f;            // degrees forward from upright, upper body
    eng::Vec3 leftWrist{-0.25f, 0.85f, 0.0f};
    eng::Vec3 rightWrist{0.25f, 0.85f, 0.0f};
    eng::Vec3 leftAnkle{-0.1f, 0.08f, 0.0f};
    eng::Vec3 rightAnkle{0.1f, 0.08f, 0.0f};
    eng::Vec3 elbowPole{1.0f, -0.3f, -0.3f}; // the right elbow's bend direction; mirrored for the left
    eng::Vec3 kneePole{0.2f, 0.0f, 1.0f};    // the right knee's; mirrored for the left
};

// Bone names every human rig shares; the clips, IK chains, dressing and ragdoll use them.
namespace bones
{
inline constexpr const char* Hips = "Hips";
inline constexpr const char* Spine = "Spine";
inline constexpr const char* Chest = "Chest";
inline constexpr const char* Neck = "Neck";
inline constexpr const char* Head = "Head";
inline constexpr const char* UpperArmL = "UpperArm.L";
inline constexpr const char* LowerArmL = "LowerArm.L";
inline constexpr const char* HandL = "Hand.L";
inline constexpr const char* UpperArmR = "UpperArm.R";
inline constexpr const char* LowerArmR = "LowerArm.R";
inline constexpr const char* HandR = "Hand.R";
inline constexpr const char* UpperLegL = "UpperLeg.L";
inline constexpr const char* LowerLegL = "LowerLeg.L";
inline constexpr const char* FootL = "Foot.L";
inline constexpr const char* UpperLegR = "UpperLeg.R";
inline constexpr const char* LowerLegR = "LowerLeg.R";
inline constexpr const char* FootR = "Foot.R";
} // namespace bones

// Segment lengths of an adult of about 1.75 m (m).
struct HumanProportions
{
    static constexpr float kUpperArm = 0.30f;
    static constexpr float kLowerArm = 0.27f;
    static constexpr float kUpperLeg = 0.44f;
    static constexpr float kLowerLeg = 0.43f;
    static constexpr float kSpine = 0.12f;
    static constexpr float kChest = 0.24f;
    static constexpr float kNeck = 0.16f;
    static constexpr float kShoulderHalfWidth = 0.18f;
    static constexpr float kHipHalfWidth = 0.09f;
};

// A human skeleton with every bone's rotation the identity in the bind pose, so each bone's
// offset to its child is that segment's direction in the rig root's space.
std::shared_ptr<eng::Skeleton> MakeHumanSkeleton(const HumanFit& fit);

} // namespace game
