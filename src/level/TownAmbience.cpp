/*
 * Mixes the town's background sounds by setting source volumes each frame from the main camera's
 * position and speed. Start switches the whole object off when effects are muted. Otherwise
 * LateUpdate smooths the speed into a wind level and asks Nearness for the birds' and water's
 * volumes. The last position and wind level carry over between frames.
 */
#include "level/TownAmbience.h"

#include "level/LevelServices.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/VectorMath.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace game
{

using namespace eng;

namespace
{
void SetLevel(const Ref<AudioSource>& source, float level)
{
    if (source) source->SetVolume(level);
}
} // namespace

float TownAmbience::Nearness(const std::vector<Vec3>& points, const Vec3& at, float range)
{
    // Written as a negation so that a NaN range is rejected along with zero and negatives, before
    // the division below.
    if (points.empty() || !(range > 0.0f)) return 0.0f;
    // Starting at the range itself makes points farther away count as exactly at the edge, giving
    // 0.
    float nearest = range * range;
    for (const Vec3& p : points)
    {
        const Vec3 d = p - at;
        // Height is ignored. Comparing squares leaves a single square root for the whole list.
        nearest = std::min(nearest, d.x * d.x + d.z * d.z);
    }
    const float t = 1.0f - std::sqrt(nearest) / range;
    // Eases both ends of the fade: with a range of 50 m, 25 m gives 0.5 and 10 m gives about 0.9.
    return t * t * (3.0f - 2.0f * t);
}

void TownAmbience::Start()
{
    if (EffectsMuted())
    {
        gameObject()->SetActive(false);
        return;
    }
    if (!hum || !wind || !birds || !water)
        Log::Warning("TownAmbience: a bed's source is missing; it stays silent");
}

Transform* TownAmbience::Listener()
{
    // The camera is looked up only while no transform is held, so a scene without one yet is tried
    // again next frame.
    if (!mListener)
        if (Camera* camera = Camera::main()) mListener = camera->transform();
    return mListener.Get();
}

void TownAmbience::LateUpdate()
{
    Transform* listener = Listener();
    if (listener == nullptr) return;
    const Vec3 at = listener->position();
    const float dt = Time::deltaTime();
    // Speed needs an earlier position and a time step above zero, or the division would fail.
    if (mHasLast && dt > 0.0f)
    {
        // The camera's speed, smoothed over about half a second so a cut does not gust.
        const float speed = Vector3::Distance(at, mLastPosition) / dt;
        const float target = std::clamp(speed / std::max(1.0f, windSpeed), 0.0f, 1.0f);
        // The cap of 1 keeps a frame longer than half a second from overshooting the target. At
        // 0.02 s the level moves 4 percent of the way.
        mWindLevel += (target - mWindLevel) * std::min(1.0f, dt * 2.0f);
    }
    mLastPosition = at;
    mHasLast = true;
    SetLevel(hum, 1.0f);
    // Calm wind is the floor and the level fills the rest: 0.35 with a level of 0.5 gives 0.675.
    SetLevel(wind, calmWind + (1.0f - calmWind) * mWindLevel);
    SetLevel(birds, Nearness(parkPoints, at, birdRange));
    SetLevel(water, Nearness(waterPoints, at, waterRange));
}

void TownAmbience::Bind(Binder<TownAmbience>& b)
{
    b.MB_FIELD(hum)
        .MB_FIELD(wind)
        .MB_FIELD(birds)
        .MB_FIELD(water)
        .MB_FIELD(parkPoints)
        .MB_FIELD(waterPoints)
        .MB_FIELD(birdRange, FieldLimits::AtLeast(0.0))
        .MB_FIELD(waterRange, FieldLimits::AtLeast(0.0))
        .MB_FIELD(calmWind, FieldLimits::Between(0.0, 1.0))
        .MB_FIELD(windSpeed, FieldLimits::AtLeast(1.0));
}

REGISTER_CLASS(TownAmbience, eng::Behaviour);

} // namespace game
