#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

#include <vector>

namespace eng
{
class AudioSource;
class Transform;
} // namespace eng

namespace game
{

// The town's background, heard from the main camera: a steady traffic hum, wind that grows with the
// camera's speed, birds that come up near the park trees and the river's wash near the water. Each
// bed is a looping source on this object's children; this sets their volumes every frame from the
// nearest of `parkPoints` and `waterPoints`. It is a sound effect: with "Sound" = 1 the object is
// switched off at the start and nothing of it plays.
class TownAmbience : public eng::Behaviour
{
public:
    eng::Ref<eng::AudioSource> hum;
    eng::Ref<eng::AudioSource> wind;
    eng::Ref<eng::AudioSource> birds;
    eng::Ref<eng::AudioSource> water;
    std::vector<eng::Vec3> parkPoints;  // where birds sing (the park trees)
    std::vector<eng::Vec3> waterPoints; // points along the river
    float birdRange = 50.0f;            // m from the nearest park point at which birds fade out
    float waterRange = 70.0f;           // m from the nearest water point at which the river fades out
    float calmWind = 0.35f;             // wind volume at a standstill
    float windSpeed = 30.0f;            // m/s at which the wind is at full volume

    // 1 at a point, falling smoothly to 0 at `range` m from the nearest of `points`.
    static float Nearness(const std::vector<eng::Vec3>& points, const eng::Vec3& at, float range);

    void Start() override;
    void LateUpdate() override;

    static void Bind(eng::Binder<TownAmbience>& b);

private:
    eng::Transform* Listener();

    eng::Ref<eng::Transform> mListener;
    eng::Vec3 mLastPosition{0.0f};
    bool mHasLast = false;
    float mWindLevel = 0.0f;
};

} // namespace game
