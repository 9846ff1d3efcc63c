/*
 * Gives a bare pedestrian rig a visible body by attaching simple shapes to its bones, coloured
 * from a PedestrianLook. DressPedestrian handles the torso, arms and legs in turn; each helper
 * looks up its bones first and leaves its part out if the lookup fails, so the parts do not depend
 * on one another.
 */
#include "scenes/PedestrianDressing.h"

#include "platform/math/Quaternion.h"
#include "scenes/DressingParts.h"
#include "scenes/HumanSkeleton.h"

namespace game
{

using namespace eng;

namespace
{

void DressTorso(Transform* root, const PedestrianLook& look)
{
    const std::optional<TorsoBones> torso = FindTorso(root);
    if (!torso) return;
    // The names bind by position, so they must follow the member order of TorsoBones.
    const auto [hips, spine, chest, neck, head] = *torso;
    Shape(PrimitiveType::Sphere, "Pelvis", hips, look.trousers, Vec3(0.0f, -0.02f, 0.0f),
          Vec3(0.32f, 0.22f, 0.22f));
    // Neighbouring segments meet at the same size, here 0.13 at the chest, to avoid a step at the
    // joint; elbows at 0.042 and knees at 0.056 follow the same rule.
    Segment(spine, bones::Chest, 0.12f, 0.13f, look.top, Vec2(1.2f, 0.8f));
    Segment(chest, bones::Neck, 0.13f, 0.14f, look.top, Vec2(1.25f, 0.75f));
    Segment(neck, bones::Head, 0.045f, 0.045f, look.skin);
    Shape(PrimitiveType::Sphere, "Face", head, look.skin, Vec3(0.0f, 0.07f, 0.01f),
          Vec3(0.19f, 0.24f, 0.21f));
    Shape(PrimitiveType::Sphere, "Nose", head, look.skin, Vec3(0.0f, 0.06f, 0.11f),
          Vec3(0.035f, 0.05f, 0.04f));
    // The hair is centred 4 cm higher and 2.5 cm further back than the face, which leaves the face
    // showing in front.
    Shape(PrimitiveType::Sphere, "Hair", head, look.hair, Vec3(0.0f, 0.11f, -0.015f),
          Vec3(0.205f, 0.19f, 0.22f));
    if (look.longHair)
        Shape(PrimitiveType::Sphere, "HairBack", head, look.hair, Vec3(0.0f, 0.0f, -0.07f),
              Vec3(0.19f, 0.26f, 0.1f));
}

void DressArm(Transform* root, const char* upper, const char* lower, const char* hand,
              const PedestrianLook& look)
{
    const std::optional<LimbBones> limb = FindLimb(root, upper, lower, hand);
    if (!limb) return;
    const auto [u, l, h] = *limb;
    Segment(u, lower, 0.052f, 0.042f, look.top);
    // Short sleeves are just a forearm in skin colour; the upper arm has the top's colour either
    // way.
    Segment(l, hand, 0.042f, 0.034f, look.longSleeves ? look.top : look.skin);
    Shape(PrimitiveType::Sphere, "Hand", h, look.skin, Vec3(0.0f, -0.05f, 0.0f), Vec3(0.06f, 0.11f, 0.08f));
}

void DressLeg(Transform* root, const char* upper, const char* lower, const char* foot,
              const PedestrianLook& look)
{
    const std::optional<LimbBones> limb = FindLimb(root, upper, lower, foot);
    if (!limb) return;
    const auto [u, l, f] = *limb;
    Segment(u, lower, 0.08f, 0.056f, look.trousers, Vec2(1.05f, 1.0f));
    Segment(l, foot, 0.056f, 0.045f, look.trousers);
    // The shoe is shifted 5 cm along z so that it extends further towards the toes than behind the
    // ankle.
    Shape(PrimitiveType::Cube, "Shoe", f, look.shoes, Vec3(0.0f, -0.045f, 0.05f), Vec3(0.09f, 0.07f, 0.24f));
}

} // namespace

void DressPedestrian(Transform* rigRoot, const PedestrianLook& look)
{
    DressTorso(rigRoot, look);
    DressArm(rigRoot, bones::UpperArmL, bones::LowerArmL, bones::HandL, look);
    DressArm(rigRoot, bones::UpperArmR, bones::LowerArmR, bones::HandR, look);
    DressLeg(rigRoot, bones::UpperLegL, bones::LowerLegL, bones::FootL, look);
    DressLeg(rigRoot, bones::UpperLegR, bones::LowerLegR, bones::FootR, look);
}

} // namespace game
