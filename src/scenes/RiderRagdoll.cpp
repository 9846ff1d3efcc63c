#include "scenes/RiderRagdoll.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "scenes/HumanSkeleton.h"

#include <cmath>

namespace game
{

using namespace eng;

namespace
{

Transform* FindBone(Transform* root, const char* name)
{
    if (root->gameObject()->name() == name) return root;
    for (Transform* child : root->children())
        if (Transform* found = FindBone(child, name)) return found;
    return nullptr;
}

Rigidbody* Body(Transform* bone, float mass)
{
    auto* body = bone->gameObject()->AddComponent<Rigidbody>();
    body->SetMass(mass);
    // Limbs on the ground roll on their round colliders; damping lets the body settle.
    body->SetDrag(0.2f);
    body->SetAngularDrag(4.0f);
    // Joint limits and ground contacts leave a lying ragdoll trembling at a few tenths of a radian
    // a second: below these speeds for 2 s it sleeps instead of creeping over the ground.
    body->SetSleepThresholds(0.3f, 1.0f);
    body->SetIsKinematic(true);
    return body;
}

// A capsule from the bone to `tip` (bone space), on a child turned along the segment so the
// capsule's own axis follows it; the child's collider belongs to the bone's body.
void Capsule(Transform* bone, const Vec3& tip, float radius, Rigidbody* body)
{
    GameObject* holder = GameObject::Create("Collider", bone);
    holder->SetLayer(layers::Rider);
    holder->transform()->SetLocalRotation(Quaternion::FromToRotation(Vec3(0, 1, 0), tip));
    auto* capsule = holder->AddComponent<CapsuleCollider>();
    const float length = glm::length(tip);
    capsule->SetRadius(radius);
    capsule->SetHeight(std::max(length, 2.0f * radius));
    capsule->SetCenter(Vec3(0.0f, 0.5f * length, 0.0f));
    capsule->SetEnabled(false);
    // The centre of mass stays where the segment's middle is, whatever colliders are on.
    body->SetCenterOfMass(0.5f * tip);
}

void Cone(Transform* bone, Rigidbody* parent, const Vec3& anchor, const Vec3& axis, float swing1,
          float swing2, float twist)
{
    auto* joint = bone->gameObject()->AddComponent<ConeTwistJoint>();
    joint->SetAnchor(anchor);
    joint->SetAxis(axis);
    joint->SetSecondaryAxis(std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1));
    joint->SetLimits(swing1, swing2, twist);
    joint->SetConnectedBody(parent);
    joint->SetEnabled(false); // on with the ragdoll
}

// A hinge at the bone's origin whose flexion runs from straight (0°) to `maxFlexion`; the bind
// pose's own bend between the two segments is where the range is counted from.
void Hinge(Transform* bone, Rigidbody* parent, const Vec3& upperDir, const Vec3& lowerDir, float maxFlexion)
{
    Vec3 axis = glm::cross(upperDir, lowerDir);
    const float bend =
        std::acos(std::clamp(glm::dot(glm::normalize(upperDir), glm::normalize(lowerDir)), -1.0f, 1.0f));
    if (glm::length(axis) < 1e-4f) axis = Vec3(1, 0, 0);
    auto* joint = bone->gameObject()->AddComponent<HingeJoint>();
    joint->SetAxis(glm::normalize(axis));
    joint->SetSecondaryAxis(lowerDir);
    const float rest = bend * Mathf::Rad2Deg;
    joint->SetLimits(-rest, maxFlexion - rest);
    joint->SetConnectedBody(parent);
    joint->SetEnabled(false); // on with the ragdoll
}

Vec3 ChildOffset(Transform* bone, const char* child)
{
    Transform* c = bone->Find(child);
    return c ? c->localPosition() : Vec3(0.0f, 0.2f, 0.0f);
}

struct Limb
{
    const char* upper;
    const char* lower;
    const char* end;
    float upperMass, lowerMass, upperRadius, lowerRadius;
    float swing1, swing2, twist, maxFlexion;
    bool fromPelvis; // legs hang from the pelvis, arms from the chest
};

void AddLimb(Transform* root, Rigidbody* torso, const Limb& limb)
{
    Transform* upper = FindBone(root, limb.upper);
    Transform* lower = FindBone(root, limb.lower);
    if (!upper || !lower) return;
    const Vec3 upperDir = ChildOffset(upper, limb.lower);
    const Vec3 lowerDir = ChildOffset(lower, limb.end);
    Rigidbody* upperBody = Body(upper, limb.upperMass);
    Capsule(upper, upperDir, limb.upperRadius, upperBody);
    Rigidbody* lowerBody = Body(lower, limb.lowerMass);
    Capsule(lower, lowerDir, limb.lowerRadius, lowerBody);
    Cone(upper, torso, Vec3(0.0f), upperDir, limb.swing1, limb.swing2, limb.twist);
    Hinge(lower, upperBody, upperDir, lowerDir, limb.maxFlexion);
}

} // namespace

int AddRagdoll(Transform* rigRoot)
{
    Transform* hips = FindBone(rigRoot, bones::Hips);
    Transform* spine = FindBone(rigRoot, bones::Spine);
    Transform* chest = FindBone(rigRoot, bones::Chest);
    Transform* head = FindBone(rigRoot, bones::Head);
    if (!hips || !spine || !chest || !head)
    {
        Log::Warning("Ragdoll: the rig below '" + rigRoot->gameObject()->name() + "' lacks its torso bones");
        return 0;
    }
    // Pelvis: a capsule across the hips.
    Rigidbody* pelvis = Body(hips, 12.0f);
    {
        GameObject* holder = GameObject::Create("Collider", hips);
        holder->SetLayer(layers::Rider);
        auto* capsule = holder->AddComponent<CapsuleCollider>();
        capsule->SetDirection(0);
        capsule->SetRadius(0.11f);
        capsule->SetHeight(0.34f);
        capsule->SetEnabled(false);
        pelvis->SetCenterOfMass(Vec3(0.0f));
    }
    // Chest: from the lower back (the spine bone) to the neck, one body.
    const Vec3 toNeck = ChildOffset(chest, bones::Neck);
    Rigidbody* torso = Body(chest, 22.0f);
    Capsule(chest, toNeck, 0.15f, torso);
    Cone(chest, pelvis, -chest->localPosition(), toNeck, 30.0f, 25.0f, 20.0f);
    // Head and helmet on the neck.
    Rigidbody* skull = Body(head, 5.5f);
    {
        GameObject* holder = GameObject::Create("Collider", head);
        holder->SetLayer(layers::Rider);
        auto* sphere = holder->AddComponent<SphereCollider>();
        sphere->SetRadius(0.15f);
        sphere->SetCenter(Vec3(0.0f, 0.06f, 0.0f));
        sphere->SetEnabled(false);
        skull->SetCenterOfMass(Vec3(0.0f, 0.06f, 0.0f));
    }
    // The neck bone moves with the chest; the head turns about its base.
    Cone(head, torso, -head->localPosition(), head->localPosition(), 40.0f, 40.0f, 50.0f);

    const Limb limbs[] = {
        {bones::UpperArmL, bones::LowerArmL, bones::HandL, 2.5f, 1.8f, 0.055f, 0.045f, 80.0f, 80.0f, 60.0f,
         145.0f, false},
        {bones::UpperArmR, bones::LowerArmR, bones::HandR, 2.5f, 1.8f, 0.055f, 0.045f, 80.0f, 80.0f, 60.0f,
         145.0f, false},
        {bones::UpperLegL, bones::LowerLegL, bones::FootL, 9.0f, 5.0f, 0.085f, 0.06f, 60.0f, 45.0f, 30.0f,
         150.0f, true},
        {bones::UpperLegR, bones::LowerLegR, bones::FootR, 9.0f, 5.0f, 0.085f, 0.06f, 60.0f, 45.0f, 30.0f,
         150.0f, true},
    };
    int count = 3;
    for (const Limb& limb : limbs)
        if (FindBone(rigRoot, limb.upper) && FindBone(rigRoot, limb.lower))
        {
            AddLimb(rigRoot, limb.fromPelvis ? pelvis : torso, limb);
            count += 2;
        }
    return count;
}

} // namespace game
