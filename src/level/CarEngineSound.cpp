/*
 * Turns the car's offset from the listener into gain, pan and pitch each frame and writes them to
 * its sources. LateUpdate drives it: it finds the listener, leaves early when the car is out of
 * range and already silenced, and otherwise feeds the siren and then the engine. Start decides
 * once whether effects are on; with them off LateUpdate does nothing. mSilenced carries the early
 * exit from frame to frame, and OnEnable clears it so that a reused car is set up afresh.
 */
#include "level/CarEngineSound.h"

#include "level/LevelServices.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Transform.h"
#include "platform/math/VectorMath.h"
#include "platform/render/Camera.h"
#include "platform/traffic/TrafficAgent.h"

#include <algorithm>
#include <cmath>

namespace game
{

using namespace eng;

float CarEngineSound::GainAt(float distance) const
{
    if (!std::isfinite(distance) || distance > maxDistance) return 0.0f;
    const float ref = std::max(0.1f, referenceDistance);
    if (distance <= ref) return 1.0f;
    // With the default fields 30 m gives 6 / (6 + 1 * 24) = 0.2. The 0.1 floor on ref keeps the
    // divisor above zero.
    return ref / (ref + std::max(0.0f, rolloff) * (distance - ref));
}

float CarEngineSound::PitchAt(float speed) const
{
    const float s = std::isfinite(speed) ? std::fabs(speed) : 0.0f;
    // By default 10 m/s gives 0.8 + 0.5 = 1.3, and the cap of 2 holds from 24 m/s on. The inner
    // max keeps the upper bound from dropping below the lower one, which std::clamp requires.
    return std::clamp(idlePitch + pitchPerSpeed * s, 0.1f, std::max(0.1f, maxPitch));
}

float CarEngineSound::PanFor(const Vec3& offset, const Vec3& right)
{
    const float length = Vector3::Magnitude(offset);
    // The negated test also sends a NaN length to the centre.
    if (!(length > 1e-3f)) return 0.0f;
    const float across = Vector3::Dot(offset, right) / length;
    return std::isfinite(across) ? std::clamp(across, -1.0f, 1.0f) : 0.0f;
}

void CarEngineSound::Start()
{
    mEffectsOn = !EffectsMuted();
    if (!mEffectsOn && engine) engine->SetMute(true);
    if (!mEffectsOn && siren) siren->SetMixLevel(0.0f);
}

void CarEngineSound::OnEnable()
{
    // A car coming back from the pool starts silent; the next LateUpdate sets its level.
    if (engine) engine->SetVolume(0.0f);
    mSilenced = false;
}

Transform* CarEngineSound::Listener()
{
    if (!mListener)
        if (Camera* camera = Camera::main()) mListener = camera->transform();
    return mListener.Get();
}

void CarEngineSound::LateUpdate()
{
    if (!mEffectsOn) return;
    Transform* listener = Listener();
    const Vec3 offset = listener != nullptr ? transform()->position() - listener->position() : Vec3(0.0f);
    const float squared = Vector3::Dot(offset, offset);
    // Beyond hearing a car that is silenced already needs nothing more: most of the traffic is.
    const bool outOfRange = listener == nullptr || !(squared <= maxDistance * maxDistance);
    if (outOfRange && mSilenced) return;
    const float gain = listener != nullptr ? GainAt(std::sqrt(squared)) : 0.0f;
    const float pan = listener != nullptr ? PanFor(offset, listener->right()) : 0.0f;
    if (siren)
    {
        siren->SetMixLevel(gain);
        siren->SetPanStereo(pan);
    }
    AudioSource* source = engine.Get();
    // An engine source that is inactive now is skipped below, so the car is not marked silenced
    // and is tried again next frame.
    mSilenced = outOfRange && (source == nullptr || source->isActiveAndEnabled());
    if (source == nullptr || !source->isActiveAndEnabled()) return;
    source->SetVolume(gain);
    source->SetPanStereo(pan);
    source->SetPitch(PitchAt(agent ? agent->QuerySpeed() : 0.0f));
    if (gain <= 0.0f)
    {
        if (source->isPlaying()) source->Stop();
    }
    else if (!source->isPlaying() && source->clip())
    {
        source->Play();
    }
}

void CarEngineSound::Bind(Binder<CarEngineSound>& b)
{
    b.MB_FIELD(engine)
        .MB_FIELD(siren)
        .MB_FIELD(agent)
        .MB_FIELD(referenceDistance, FieldLimits::AtLeast(0.1))
        .MB_FIELD(maxDistance, FieldLimits::AtLeast(0.0))
        .MB_FIELD(rolloff, FieldLimits::AtLeast(0.0))
        .MB_FIELD(idlePitch)
        .MB_FIELD(pitchPerSpeed)
        .MB_FIELD(maxPitch);
}

REGISTER_CLASS(CarEngineSound, eng::Behaviour);

} // namespace game
