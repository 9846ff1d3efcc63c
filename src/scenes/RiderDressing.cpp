/*
 * Dresses a rider by hanging simple coloured shapes and tapered limb segments on the bones of a
 * rig that already exists. The torso, each arm and each leg look up their own bones and are
 * skipped on their own when the lookup fails, so a partial rig still gets the rest of its gear.
 */
#include "scenes/RiderDressing.h"

#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "scenes/DressingParts.h"
#include "scenes/HumanSkeleton.h"

namespace game
{

using namespace eng;

namespace
{

void DressTorso(Transform* root, const RiderColours& c)
{
    const std::optional<TorsoBones> torso = FindTorso(root);
    if (!torso) return;
    const auto [hips, spine, chest, neck, head] = *torso;
    Shape(PrimitiveType::Sphere, "Pelvis", hips, c.legs, Vec3(0.0f, 0.0f, -0.01f), Vec3(0.33f, 0.22f, 0.25f));
    // Neighbouring segments share the radius at their joint, here 0.14 at the chest, so the suit
    // shows no step there.
    Segment(spine, bones::Chest, 0.125f, 0.14f, c.suit, Vec2(1.2f, 0.85f));
    Segment(chest, bones::Neck, 0.14f, 0.15f, c.suit, Vec2(1.25f, 0.8f));
    Segment(neck, bones::Head, 0.05f, 0.05f, c.legs);
    // Helmet: shell in the suit colour, a white stripe over the crown, a dark visor in front.
    Shape(PrimitiveType::Sphere, "Helmet", head, c.suit, Vec3(0.0f, 0.06f, 0.0f), Vec3(0.29f, 0.29f, 0.32f));
    // As tall and deep as the shell but only 0.07 wide, and raised 1.5 cm above the shell's centre
    // so that it shows over the crown.
    Shape(PrimitiveType::Sphere, "HelmetStripe", head, c.trim, Vec3(0.0f, 0.075f, -0.005f),
          Vec3(0.07f, 0.29f, 0.32f));
    // Reaches z = 0.095 + 0.075 = 0.17, 1 cm beyond the shell's 0.16, so the visor stands out in
    // front.
    Shape(PrimitiveType::Sphere, "Visor", head, c.visor, Vec3(0.0f, 0.07f, 0.095f),
          Vec3(0.23f, 0.12f, 0.15f));
    Shape(PrimitiveType::Sphere, "ChinBar", head, c.suit, Vec3(0.0f, -0.005f, 0.09f),
          Vec3(0.2f, 0.1f, 0.15f));
    // A back protector hump between the shoulders, along the leaning back.
    const Quat along = Quaternion::FromToRotation(Vec3(0, 1, 0), neck->localPosition());
    // `along` turns the offset as well as the shape, so the hump stays behind the chest-to-neck
    // line however far the rider leans.
    Shape(PrimitiveType::Sphere, "Hump", chest, c.suit, along * Vec3(0.0f, 0.15f, -0.1f),
          Vec3(0.2f, 0.2f, 0.08f), along);
}

// The gauntlet sits at 86% of the way from elbow to wrist, in the lower arm's frame: on a 0.25 m
// forearm that is 0.215 m down, 3.5 cm short of the wrist.
void DressArm(Transform* root, const char* upper, const char* lower, const char* hand, const RiderColours& c)
{
    const std::optional<LimbBones> limb = FindLimb(root, upper, lower, hand);
    if (!limb) return;
    const auto [u, l, h] = *limb;
    Segment(u, lower, 0.058f, 0.046f, c.trim);
    Segment(l, hand, 0.046f, 0.038f, c.suit);
    // Glove: a gauntlet over the wrist and a palm pointing forward along the grip.
    Shape(PrimitiveType::Cylinder, "Gauntlet", l, c.leather, l->InverseTransformPoint(h->position()) * 0.86f,
          Vec3(0.1f, 0.035f, 0.1f), Quaternion::FromToRotation(Vec3(0, 1, 0), h->localPosition()));
    Shape(PrimitiveType::Sphere, "Glove", h, c.leather, Vec3(0.0f, -0.005f, 0.05f),
          Vec3(0.085f, 0.06f, 0.13f));
}

void DressLeg(Transform* root, const char* upper, const char* lower, const char* foot, const RiderColours& c)
{
    const std::optional<LimbBones> limb = FindLimb(root, upper, lower, foot);
    if (!limb) return;
    const auto [u, l, f] = *limb;
    Segment(u, lower, 0.085f, 0.058f, c.legs, Vec2(1.05f, 1.0f));
    Segment(l, foot, 0.058f, 0.046f, c.legs);
    // Boot: a shaft up the lower shin and a foot pointing forward.
    GameObject* shaft = GameObject::Create("BootShaft", f);
    // The shaft's radii of 5.5 and 6 cm exceed the shin's 4.6 cm at the ankle, so the boot covers
    // the trouser leg.
    shaft->AddComponent<MeshFilter>()->SetSharedMesh(LimbMesh(0.055f, 0.06f, 0.22f));
    shaft->AddComponent<MeshRenderer>();
    // The negated offset points from the ankle back up to the knee. It is measured in the shin's
    // frame but used in the foot's, so it holds while the two bones' axes agree.
    Painted(shaft, c.leather, f, Vec3(0.0f), Quaternion::FromToRotation(Vec3(0, 1, 0), -f->localPosition()),
            Vec3(1.0f));
    Shape(PrimitiveType::Cube, "Boot", f, c.leather, Vec3(0.0f, -0.035f, 0.05f), Vec3(0.095f, 0.085f, 0.25f));
}

} // namespace

// Needs the skeleton instantiated under `rigRoot` first. Left and right use the same offsets
// because the arm and leg parts are centred on x = 0 of their bones; a sideways offset would need
// mirroring.
void DressRider(Transform* rigRoot, const RiderColours& colours)
{
    DressTorso(rigRoot, colours);
    DressArm(rigRoot, bones::UpperArmL, bones::LowerArmL, bones::HandL, colours);
    DressArm(rigRoot, bones::UpperArmR, bones::LowerArmR, bones::HandR, colours);
    DressLeg(rigRoot, bones::UpperLegL, bones::LowerLegL, bones::FootL, colours);
    DressLeg(rigRoot, bones::UpperLegR, bones::LowerLegR, bones::FootR, colours);
}

} // namespace game
