#pragma once

#include "platform/engine/Transform.h"
#include "platform/math/Types.h"

namespace eng
{
class Animator;
class AudioSource;
class GameObject;
class Ragdoll;
} // namespace eng

namespace game
{

// What a seated rider gives the scripts that ride it: the animator and the ragdoll switch on the
// rider's root, and the IK points on the bike (grips under the handlebar, pegs on the body).
struct RiderRig
{
    eng::Animator* animator = nullptr;
    eng::Ragdoll* ragdoll = nullptr;
    eng::Transform* leftHand = nullptr;  // "GripLeft"
    eng::Transform* rightHand = nullptr; // "GripRight"
    eng::Transform* leftFoot = nullptr;  // "PegLeft"
    eng::Transform* rightFoot = nullptr; // "PegRight"
};

// Seats a 1.75 m rider in riding gear of the bike's `suit` colour on `riderRoot` (an object under
// the bike's main body, a little above the seat): grip and peg points on the bike, a human
// skeleton fitted to them, the gear, the ragdoll (kinematic, colliders off) and the animator with
// the rider's controller and an IK chain per limb. The Bike and Rider layers stop colliding.
RiderRig BuildRider(eng::Transform* riderRoot, const eng::Color& suit);

// Puts the rider script on `bike` (the root carrying BikeControl and the rider built above under
// `riderRoot`): IK on with the grips and pegs, the crash probe's point at the nose of the body,
// probing the Obstacle layer alone, and `crashSound` played when the rider is thrown.
void AnimateRider(eng::GameObject* bike, eng::Transform* riderRoot, eng::AudioSource* crashSound);

} // namespace game
