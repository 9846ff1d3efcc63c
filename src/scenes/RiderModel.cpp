#include "scenes/RiderModel.h"

#include "level/BikeAnimation.h"

#include "platform/animation/Animator.h"
#include "platform/animation/Ragdoll.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "scenes/HumanSkeleton.h"
#include "scenes/RiderAnimations.h"
#include "scenes/RiderDressing.h"
#include "scenes/RiderRagdoll.h"

namespace game
{

using namespace eng;

namespace
{

// Bike-space places: the grips either side of the handlebar's middle, the pegs on the body, and
// where a rider root sits (for a rig built without a bike, and for a bike without a handlebar).
constexpr float kGripHalfSpan = 0.30f; // m from the bar's middle to each grip
const Vec3 kPegRight{0.2f, 0.05f, -0.3f};
const Vec3 kSeat{0.0f, 0.55f, -0.2f};
const Vec3 kBar{0.0f, 0.6f, 0.55f};
// The crash probe's origin in the bike root's frame: 0.1 m inside the front of the body box at
// 0.7 m above the ground, so its 1 m ray reaches 0.9 m past the nose and still sees a wall the
// body already touches (a ray starting inside a collider does not hit it).
const Vec3 kProbePoint{0.0f, 0.2f, 0.8f};

Transform* Point(const char* name, Transform* parent, const Vec3& at)
{
    GameObject* point = GameObject::Create(name, parent);
    point->transform()->SetLocalPosition(at);
    return point->transform();
}

// A footpeg to stand the boot on.
void PegMesh(Transform* peg)
{
    GameObject* mesh = CreatePrimitive(PrimitiveType::Cylinder, "PegMesh", peg);
    mesh->transform()->SetLocalPosition(Vec3(0.0f, -0.05f, 0.03f));
    mesh->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    mesh->transform()->SetLocalScale(Vec3(0.03f, 0.06f, 0.03f));
    mesh->GetComponent<MeshRenderer>()->material().color = Color(0.55f, 0.55f, 0.58f, 1.0f);
}

HumanFit SeatedFit(Transform* root, const RiderRig& rig)
{
    HumanFit fit;
    fit.hips = Vec3(0.0f, 0.06f, 0.08f);
    fit.spineLean = 30.0f;
    fit.chestLean = 55.0f;
    fit.leftWrist = root->InverseTransformPoint(rig.leftHand->position());
    fit.rightWrist = root->InverseTransformPoint(rig.rightHand->position());
    fit.leftAnkle = root->InverseTransformPoint(rig.leftFoot->position());
    fit.rightAnkle = root->InverseTransformPoint(rig.rightFoot->position());
    fit.elbowPole = Vec3(1.0f, -0.4f, -0.2f);
    fit.kneePole = Vec3(0.25f, 0.0f, 1.0f);
    return fit;
}

void SetChains(Animator& animator, const HumanFit& fit)
{
    const Vec3 elbowL(-fit.elbowPole.x, fit.elbowPole.y, fit.elbowPole.z);
    const Vec3 kneeL(-fit.kneePole.x, fit.kneePole.y, fit.kneePole.z);
    animator.SetIKChain(AvatarIKGoal::LeftHand, bones::UpperArmL, bones::LowerArmL, bones::HandL, elbowL);
    animator.SetIKChain(AvatarIKGoal::RightHand, bones::UpperArmR, bones::LowerArmR, bones::HandR,
                        fit.elbowPole);
    animator.SetIKChain(AvatarIKGoal::LeftFoot, bones::UpperLegL, bones::LowerLegL, bones::FootL, kneeL);
    animator.SetIKChain(AvatarIKGoal::RightFoot, bones::UpperLegR, bones::LowerLegR, bones::FootR,
                        fit.kneePole);
}

} // namespace

RiderRig BuildRider(Transform* riderRoot, const Color& suit)
{
    RiderRig rig;
    // Without a bike the rider's own root stands in for the bike body, seated as on a bike.
    Transform* body = riderRoot->parent() ? riderRoot->parent() : riderRoot;
    // The pegs are placed in the bike root's frame: the body may sit off the root (a bike's
    // MainBody sits at its lean pivot).
    const Vec3 bodyOrigin =
        body == riderRoot ? -kSeat : (body->parent() != nullptr ? -body->localPosition() : Vec3(0.0f));
    Transform* bar = body == riderRoot ? nullptr : body->Find("Handlebar");
    if (bar == nullptr)
    {
        if (body != riderRoot)
            Log::Warning("Rider on '" + body->gameObject()->name() +
                         "': no Handlebar beside it; grips placed in front");
        bar = Point("Handlebar", body, bodyOrigin + kBar);
    }
    rig.leftHand = Point("GripLeft", bar, Vec3(-kGripHalfSpan, 0.0f, 0.0f));
    rig.rightHand = Point("GripRight", bar, Vec3(kGripHalfSpan, 0.0f, 0.0f));
    rig.leftFoot = Point("PegLeft", body, bodyOrigin + Vec3(-kPegRight.x, kPegRight.y, kPegRight.z));
    rig.rightFoot = Point("PegRight", body, bodyOrigin + kPegRight);
    PegMesh(rig.leftFoot);
    PegMesh(rig.rightFoot);

    riderRoot->gameObject()->SetLayer(layers::Rider);
    const HumanFit fit = SeatedFit(riderRoot, rig);
    auto skeleton = MakeHumanSkeleton(fit);
    skeleton->Instantiate(riderRoot);
    DressRider(riderRoot, RiderColours{suit});
    AddRagdoll(riderRoot);

    rig.ragdoll = riderRoot->gameObject()->AddComponent<Ragdoll>();
    rig.animator = riderRoot->gameObject()->AddComponent<Animator>();
    rig.animator->SetController(MakeRiderController(skeleton));
    SetChains(*rig.animator, fit);
    // The rider never meets its own bike; the parts of one rider are kept apart by the joints.
    Physics::IgnoreLayerCollision(layers::Bike, layers::Rider);
    Physics::IgnoreLayerCollision(layers::Rider, layers::Rider);
    return rig;
}

void AnimateRider(GameObject* bike, Transform* riderRoot, AudioSource* crashSound)
{
    Transform* body = riderRoot->parent();
    auto* script = bike->AddComponent<BikeAnimation>();
    script->ikActive = true;
    script->layer = layers::Mask(layers::Obstacle);
    script->myBike = bike->transform();
    script->player = riderRoot;
    script->eventPoint = Point("EventPoint", bike->transform(), kProbePoint);
    script->crashSound = crashSound;
    if (body == nullptr) return;
    script->IKPoints.leftHand = body->Find("Handlebar/GripLeft");
    script->IKPoints.rightHand = body->Find("Handlebar/GripRight");
    script->IKPoints.leftFoot = body->Find("PegLeft");
    script->IKPoints.rightFoot = body->Find("PegRight");
}

} // namespace game
