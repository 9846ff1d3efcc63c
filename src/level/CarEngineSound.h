#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

namespace eng
{
class AudioSource;
class TrafficAgent;
class Transform;
} // namespace eng

namespace game
{

// The sound of one traffic car, heard from the main camera: its engine loop at a level that falls
// with distance (inverse distance from `referenceDistance` on, silent and stopped beyond
// `maxDistance`), panned to the side it is on, and a pitch that rises with the car's speed; a police car's
// siren falls off the same way (through the siren's mix level, so its lights still switch it). Both are
// effects, so with "Sound" = 1 neither plays. Sits on a pooled car: it sets no clip and makes nothing per
// frame.
class CarEngineSound : public eng::Behaviour
{
public:
    eng::Ref<eng::AudioSource> engine;
    eng::Ref<eng::AudioSource> siren; // none on an ordinary car
    eng::Ref<eng::TrafficAgent> agent;
    float referenceDistance = 6.0f; // m within which the engine plays at full volume
    float maxDistance = 120.0f;     // m beyond which it is silent and stopped
    float rolloff = 1.0f;           // steepness of the inverse-distance fall
    float idlePitch = 0.8f;         // pitch at a standstill
    float pitchPerSpeed = 0.05f;    // pitch gained per m/s
    float maxPitch = 2.0f;

    // Level at `distance` m: 1 up to referenceDistance, then ref / (ref + rolloff (d − ref)), 0
    // beyond maxDistance.
    float GainAt(float distance) const;
    float PitchAt(float speed) const;
    // Where `offset` (from the listener to the car) lies across the listener's `right` axis:
    // −1 hard left .. +1 hard right, 0 ahead, behind or on top.
    static float PanFor(const eng::Vec3& offset, const eng::Vec3& right);

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

    static void Bind(eng::Binder<CarEngineSound>& b);

private:
    eng::Transform* Listener();

    eng::Ref<eng::Transform> mListener;
    bool mEffectsOn = true;
    bool mSilenced = false; // beyond hearing, and its sources were set silent then
};

} // namespace game
