#pragma once

#include "bike/BikeControl.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorTypes.h"
#include "platform/animation/Ragdoll.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/math/Types.h"
#include "platform/physics/Rigidbody.h"

#include <cstdint>

namespace eng
{
struct RaycastHit;
} // namespace eng

namespace game
{

// Where the rider's hands and feet are pinned on the bike; any may be empty.
struct IKPointsClass
{
    eng::Ref<eng::Transform> rightHand;
    eng::Ref<eng::Transform> leftHand;
    eng::Ref<eng::Transform> rightFoot;
    eng::Ref<eng::Transform> leftFoot;

    static void Bind(eng::Binder<IKPointsClass>& b);
};

// On the bike's root: seats and animates the rider (speed, lean and airborne pose, hands and
// feet pinned to grips and pegs), and probes a short ray ahead of the nose every frame. Meeting
// an obstacle fast enough throws the rider off as a ragdoll, raises the bike's crash flag, hides
// the riding controls and fails the level 3 s later. After `RestTime` the rider is put back.
class BikeAnimation : public eng::Behaviour, public eng::AnimatorIKListener
{
public:
    static constexpr float kCrashSpeed = 50.0f;      // speed units the probe must exceed
    static constexpr float kProbeLength = 1.0f;      // m
    static constexpr float kFailDelay = 3.0f;        // s of game time from the crash to the failure
    static constexpr float kGroundedHold = 2.0f;     // airborne hold-off, run down at 10 a second
    static constexpr float kLeftFootSpeed = 30.0f;   // below it the left foot is free
    static constexpr float kRestoreForce = 10000.0f; // up, world, when the rider is put back

    eng::Ref<eng::Animator> animator;
    bool ikActive = false;
    float RestTime = 50.0f;
    uint32_t layer = 0; // layers the crash probe can hit
    IKPointsClass IKPoints;
    eng::Ref<eng::Transform> myBike;
    eng::Ref<eng::Transform> player;
    eng::Ref<eng::Transform> eventPoint;
    eng::Ref<eng::AudioSource> crashSound;
    eng::Ref<eng::Rigidbody> bikeRigidbody;
    eng::Ref<BikeControl> BikeScript;
    eng::Vec3 myPosition{0.0f};
    eng::Quat myRotation = eng::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    float timer = 0.0f;
    float steer = 0.0f;
    float speed = 0.0f;
    float groundedTime = 0.0f;
    bool grounded = true;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnAnimatorIK(eng::Animator& a, int layerIndex) override;

    void DisableRagdoll(bool active);
    void GameFailed();

    static void Bind(eng::Binder<BikeAnimation>& b);

private:
    bool HasSceneReferences();
    eng::Vec3 ProbeDirection() const;
    bool ProbeHitsObstacle() const;
    bool IsOwnCollider(const eng::RaycastHit& hit) const;
    void Crash();
    void SeatRider();
    void PutBikeBack();
    void SendParameters(float dt);
    static void Pin(eng::Animator& a, eng::AvatarIKGoal goal, const eng::Transform* point);
    void LogNoHud();

    eng::Ref<eng::Ragdoll> mRagdoll; // the switch on `player`, made at set-up when missing
    eng::Ref<eng::Animator> mListeningTo;
    bool mMissingLogged = false;
    bool mNoHudLogged = false;
};

} // namespace game
