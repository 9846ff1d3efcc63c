/*
 * Seats the rider on the bike, feeds the Animator and turns a fast frontal hit into a crash. Each
 * Update runs the rest timer down, probes ahead, and then either leaves the thrown rider alone or
 * seats him and sends the animation parameters. Crash and SeatRider are opposites joined by
 * `timer`: the first sets it, and the second runs once it is exactly zero. The Animator's enabled
 * state tells the other steps which phase holds, as parameters and limb pinning stop while it is
 * off.
 */
#include "level/BikeAnimation.h"

#include "level/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace game
{

using namespace eng;

namespace
{
// Hashed once at start-up, so SendParameters needs no string lookup per frame.
const int kSpeedId = Animator::StringToHash("speed");
const int kRightId = Animator::StringToHash("right");
const int kGroundedId = Animator::StringToHash("grounded");

// While airborne the probe dips about 14° below the nose, to catch landings on an obstacle.
const Vec3 kAirborneProbe{0.0f, -0.25f, 1.0f};
} // namespace

void IKPointsClass::Bind(Binder<IKPointsClass>& b)
{
    b.MB_FIELD(rightHand).MB_FIELD(leftHand).MB_FIELD(rightFoot).MB_FIELD(leftFoot);
}

// When `player` is set, its Animator and local pose replace any bound `animator`, `myPosition` and
// `myRotation`. The pose is what SeatRider restores, so the rider must already sit correctly under
// MainBody here.
void BikeAnimation::Awake()
{
    if (myBike) BikeScript = myBike->gameObject()->GetComponent<BikeControl>();
    if (player)
    {
        animator = player->gameObject()->GetComponent<Animator>();
        myPosition = player->localPosition();
        myRotation = player->localRotation();
        mRagdoll = player->gameObject()->GetComponent<Ragdoll>();
        if (!mRagdoll) mRagdoll = player->gameObject()->AddComponent<Ragdoll>();
    }
    // The switch takes effect in an animation pass after the first update has asked for it off
    // again, so the rider never falls in the first frame's physics steps.
    if (Ragdoll* ragdoll = mRagdoll.Get()) ragdoll->SetRagdollActiveAtSetUp(true);
    if (myBike) bikeRigidbody = myBike->gameObject()->GetComponent<Rigidbody>();
    if (animator)
    {
        animator->AddIKListener(this, this);
        // Kept apart from the public `animator`, so that OnDestroy unregisters from the same
        // Animator even if that field has changed since.
        mListeningTo = animator;
    }
}

void BikeAnimation::OnDestroy()
{
    if (Animator* a = mListeningTo.Get()) a->RemoveIKListener(this);
}

// Checked every frame but logged once. BikeScript is tested before MainBody is read through it, so
// the order of the conditions matters.
bool BikeAnimation::HasSceneReferences()
{
    if (BikeScript && BikeScript->bikeSetting.MainBody && player && eventPoint && myBike && animator)
        return true;
    if (!mMissingLogged)
        Log::Warning("BikeAnimation on '" + gameObject()->name() +
                     "': the bike, its BikeControl and MainBody, the rider, its Animator or the probe point "
                     "is missing; the rider is not animated");
    mMissingLogged = true;
    return false;
}

void BikeAnimation::Update()
{
    if (!HasSceneReferences()) return;
    const float dt = Time::deltaTime();
    // Runs before the probe, so a crash in this frame keeps its full RestTime. MoveTowards stops
    // exactly on its target, which makes the comparisons with zero reliable.
    if (timer != 0.0f) timer = Mathf::MoveTowards(timer, 0.0f, dt);
    if (ProbeHitsObstacle()) Crash();
    if (timer == 0.0f) SeatRider();
    if (animator->enabled()) SendParameters(dt);
}

Vec3 BikeAnimation::ProbeDirection() const
{
    if (BikeScript->grounded) return eventPoint->forward();
    return eventPoint->TransformDirection(kAirborneProbe); // the ray cast takes any length
}

bool BikeAnimation::ProbeHitsObstacle() const
{
    RaycastHit hit;
    if (!Physics::Raycast(eventPoint->position(), ProbeDirection(), hit, kProbeLength, layer)) return false;
    // The limit is exclusive: a speed of exactly 50 does not crash.
    if (!(BikeScript->speed > kCrashSpeed)) return false;
    if (hit.collider == nullptr || IsOwnCollider(hit)) return false;
    return hit.collider->gameObject()->tag() != "EndPoint";
}

// The bike and its rider never count, even once the rider has been thrown clear of the bike.
bool BikeAnimation::IsOwnCollider(const RaycastHit& hit) const
{
    const Transform* t = hit.collider->transform();
    const Transform* bike = myBike.Get();
    const Transform* rider = player.Get();
    return t == bike || t->IsChildOf(bike) || t == rider || t->IsChildOf(rider);
}

// Can run on consecutive frames while the probe still hits. Each run restarts `timer`, so the rest
// counts from the last hit.
void BikeAnimation::Crash()
{
    // The rider loses his parent in the first run, so the sound and the detaching happen once per
    // crash.
    if (player->parent() != nullptr)
    {
        if (crashSound)
        {
            crashSound->Stop();
            crashSound->Play();
        }
        player->SetParent(nullptr, true);
    }
    // Despite the method's name, true switches the ragdoll on; the bike's body is handed over only
    // in that case.
    DisableRagdoll(true);
    animator->SetEnabled(false);
    if (UIManager* hud = UIManager::instance.Get())
    {
        if (hud->controls) hud->controls->SetActive(false);
    }
    else
        LogNoHud();
    Invoke(&BikeAnimation::GameFailed, kFailDelay);
    BikeScript->crash = true;
    // With the default RestTime of 50 s the level fails, after 3 s, long before the rider is
    // seated again.
    timer = RestTime;
}

// Runs on every frame without a pending rest, so most steps first test whether anything differs.
// Enabling the Animator here lets Update send parameters in the same frame.
void BikeAnimation::SeatRider()
{
    if (!animator->enabled()) animator->SetEnabled(true);
    DisableRagdoll(false);
    Transform* body = BikeScript->bikeSetting.MainBody.Get();
    if (player->parent() != body) player->SetParent(body, false);
    if (player->localPosition() != myPosition) player->SetLocalPosition(myPosition);
    if (player->localRotation() != myRotation) player->SetLocalRotation(myRotation);
    // PutBikeBack clears the flag, so the upward push comes once per crash and not on every seated
    // frame.
    if (BikeScript->crash) PutBikeBack();
}

void BikeAnimation::PutBikeBack()
{
    if (bikeRigidbody)
    {
        bikeRigidbody->AddForce(Vec3(0.0f, kRestoreForce, 0.0f));
        // Keeps only the heading: angles of (20, 130, 75) become (0, 130, 0), which stands the
        // bike upright.
        bikeRigidbody->MoveRotation(Quaternion::Euler(0.0f, transform()->eulerAngles().y, 0.0f));
    }
    BikeScript->crash = false;
}

void BikeAnimation::SendParameters(float dt)
{
    const BikeControl& bike = *BikeScript;
    // `grounded` still holds the previous frame's value here, as it is updated below. Otherwise
    // the lean fades at 10 a second, so a steer of 1 takes 0.1 s to reach 0.
    if (bike.speed > kCrashSpeed && grounded)
        steer = bike.steer;
    else
        steer = Mathf::MoveTowards(steer, 0.0f, dt * 10.0f);
    if (bike.grounded)
    {
        groundedTime = kGroundedHold;
        grounded = true;
    }
    else
    {
        // The hold of 2 runs out in 0.2 s, so shorter hops keep the grounded pose.
        groundedTime = Mathf::MoveTowards(groundedTime, 0.0f, dt * 10.0f);
        if (groundedTime == 0.0f) grounded = false;
    }
    // The sign marks reversing; OnAnimatorIK reads it to release limbs.
    speed = (bike.currentGear <= 0 && bike.Backward) ? -bike.speed : bike.speed;
    animator->SetFloat(kSpeedId, speed);
    animator->SetFloat(kRightId, steer);
    animator->SetBool(kGroundedId, grounded);
}

void BikeAnimation::Pin(Animator& a, AvatarIKGoal goal, const Transform* point)
{
    a.SetIKPosition(goal, point->position());
    a.SetIKRotation(goal, point->rotation());
}

void BikeAnimation::OnAnimatorIK(Animator& a, int)
{
    if (!animator || !animator->enabled()) return;
    if (!ikActive)
    {
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        a.SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        return;
    }
    for (AvatarIKGoal goal :
         {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot})
    {
        a.SetIKPositionWeight(goal, 1.0f);
        a.SetIKRotationWeight(goal, 1.0f);
    }
    // Pinned before the reversing test, so the left hand keeps its grip when riding backwards.
    if (IKPoints.leftHand) Pin(a, AvatarIKGoal::LeftHand, IKPoints.leftHand.Get());
    if (speed <= -1.0f) return; // riding backwards: the other limbs follow the animation
    if (IKPoints.rightHand) Pin(a, AvatarIKGoal::RightHand, IKPoints.rightHand.Get());
    if (IKPoints.rightFoot) Pin(a, AvatarIKGoal::RightFoot, IKPoints.rightFoot.Get());
    if (IKPoints.leftFoot && BikeScript && BikeScript->speed > kLeftFootSpeed)
        Pin(a, AvatarIKGoal::LeftFoot, IKPoints.leftFoot.Get());
}

void BikeAnimation::DisableRagdoll(bool active)
{
    if (Ragdoll* ragdoll = mRagdoll.Get())
        ragdoll->SetRagdollActive(active, active ? bikeRigidbody.Get() : nullptr);
}

// Only sets a flag, so running it again after repeated hits changes nothing more. The HUD is
// looked up afresh because seconds have passed since the crash.
void BikeAnimation::GameFailed()
{
    if (UIManager* hud = UIManager::instance.Get())
        hud->gameOver = true;
    else
        LogNoHud();
}

void BikeAnimation::LogNoHud()
{
    if (mNoHudLogged) return;
    mNoHudLogged = true;
    Log::Info(
        "BikeAnimation on '" + gameObject()->name() +
        "': no level HUD in this scene; a crash throws the rider but hides no controls and fails no level");
}

void BikeAnimation::Bind(Binder<BikeAnimation>& b)
{
    // The ragdoll and listener references stay unbound, since Awake fills them from `player`.
    b.MB_FIELD(animator)
        .MB_FIELD(ikActive)
        .MB_FIELD(RestTime)
        .MB_FIELD(layer)
        .MB_FIELD(IKPoints)
        .MB_FIELD(myBike)
        .MB_FIELD(player)
        .MB_FIELD(eventPoint)
        .MB_FIELD(crashSound)
        .MB_FIELD(bikeRigidbody)
        .MB_FIELD(BikeScript)
        .MB_FIELD(myPosition)
        .MB_FIELD(myRotation)
        .MB_FIELD(timer)
        .MB_FIELD(steer)
        .MB_FIELD(speed)
        .MB_FIELD(groundedTime)
        .MB_FIELD(grounded)
        .MB_OP(DisableRagdoll)
        .MB_OP(GameFailed);
}

REGISTER_CLASS(BikeAnimation, eng::Behaviour);

} // namespace game
