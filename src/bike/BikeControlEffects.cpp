// Lights, sounds and particles of BikeControl, driven from its physics step.

#include "bike/BikeControl.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

#include <cmath>
#include <fmt/format.h>
#include <string>

namespace game
{

using namespace eng;

namespace
{
// BrakeLights closes a tenth of the gap per step, so from dark the intensity goes 0.8, then 1.52,
// and so on.
constexpr float kLightOn = 8.0f;
constexpr float kNitroEmission = 50.0f; // exhaust particles per second at full boost
constexpr float kRollingVolume = 0.5f;
// Mix level of a wheel's surface sound: two of them, the engine and an impact must add up
// below full scale.
constexpr float kSurfaceMixLevel = 0.2f;

// A named object, so the tag chosen in SurfaceEffect has a lasting string to refer to when the hit
// carries no collider.
const std::string kNoTag;

// Closes the fraction t of the remaining gap, so the volume nears the target without a jump: from
// 0 towards 1 with t = 0.1 it goes 0.1, then 0.19. Code that needs to reach the target exactly
// uses MoveTowards instead.
void FadeTo(AudioSource& source, float target, float t)
{
    source.SetVolume(Mathf::Lerp(source.volume(), target, t));
}
} // namespace

// Runs before ReverseLatch can flip the sign of accel, so it sees the throttle as ReadInput left
// it.
void BikeControl::BrakeLights()
{
    const float target = (accel < 0.0f || speed < 1.0f) ? kLightOn : 0.0f;
    for (const Ref<Light>& light : bikeLights.brakeLights)
        light->SetIntensity(Mathf::Lerp(light->intensity(), target, 0.1f));
}

// The flag belongs to the caller, one per kind of fault, and stays set, so a fault that recurs
// every step is reported once per bike.
void BikeControl::LogOnce(bool& logged, const std::string& text)
{
    if (logged) return;
    logged = true;
    Log::Error(text);
}

// Returns the address of the slot itself so that SurfaceEffect can store a new effect in it. The
// pointer holds only until Particle is resized.
Ref<GameObject>* BikeControl::ParticleSlot(int index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (index >= 0 && static_cast<size_t>(index) < Particle.size())
        return &Particle[static_cast<size_t>(index)];
    LogOnce(mNoParticleSlotLogged,
            fmt::format("BikeControl on '{}': Particle has no slot for wheel {} ({} slots); "
                        "that wheel shows no surface effect",
                        gameObject()->name(), index, Particle.size()));
    return nullptr;
}

void BikeControl::SurfaceAirborne(int index)
{
    Ref<GameObject>* slot = ParticleSlot(index);
    // The slot stays empty until the wheel's first ground contact, so there may be nothing to stop
    // yet.
    if (slot == nullptr || !*slot) return;
    if (auto* emitter = (*slot)->GetComponent<ParticleSystem>()) emitter->SetEmitting(false);
}

// Copies the template's emitter settings one by one onto a new object, so a further emitter
// property has to be added here to carry over. The caller must have checked that
// brakeParticlePrefab is set. On null the slot stays empty and the next contact tries again.
GameObject* BikeControl::MakeSurfaceEffect(const WheelComponent& w)
{
    GameObject& prefab = *bikeParticles.brakeParticlePrefab;
    const ParticleSystem* templateEmitter = prefab.GetComponent<ParticleSystem>();
    if (templateEmitter == nullptr)
    {
        LogOnce(mNoTemplateEmitterLogged,
                fmt::format("BikeControl on '{}': the surface-effect template '{}' has no particle emitter; "
                            "the bike goes on without surface effects",
                            gameObject()->name(), prefab.name()));
        return nullptr;
    }
    const ParticleSystem& from = *templateEmitter;
    GameObject* fx = GameObject::Create("WheelParticle", transform());
    fx->transform()->SetPositionAndRotation(w.wheel->position(), Quaternion::identity);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->SetEmitting(from.emitting());
    ps->SetRate(from.rate());
    ps->SetStartColor(from.startColor());
    ps->SetStartSize(from.startSize());
    ps->SetStartSpeed(from.startSpeed());
    ps->SetStartLifetime(from.startLifetime());
    ps->SetGravity(from.gravity());
    ps->SetConeAngle(from.coneAngle());
    ps->SetMaxParticles(from.maxParticles());
    ps->SetFadeOut(from.fadeOut());
    ps->SetAdditive(from.additive());
    ps->SetTexture(from.texture());
    ps->SetPlayOnAwake(from.playOnAwake());
    // The source starts without a clip; SurfaceEffect picks one from the ground's tag.
    auto* sound = fx->AddComponent<AudioSource>();
    sound->SetMixLevel(kSurfaceMixLevel);
    sound->SetPlayOnAwake(false);
    sound->SetLoop(true);
    return fx;
}

// Works in three stages: make the effect if the slot is empty, choose clip and colour by ground
// tag, then decide between rolling, skidding and silence. The rolling case returns early, so the
// later states cover handbrake, slow speed, and ground that is unlisted or not marked for rolling.
void BikeControl::SurfaceEffect(const WheelComponent& w, int index, bool front, const WheelHit& hit)
{
    Ref<GameObject>* slot = ParticleSlot(index);
    if (slot == nullptr) return;
    if (!*slot) *slot = MakeSurfaceEffect(w);
    if (!*slot) return;
    auto* emitterPtr = (*slot)->GetComponent<ParticleSystem>();
    auto* soundPtr = (*slot)->GetComponent<AudioSource>();
    if (emitterPtr == nullptr || soundPtr == nullptr)
    {
        LogOnce(mBadEffectLogged,
                fmt::format("BikeControl on '{}': the surface effect '{}' of wheel {} lacks a "
                            "particle emitter or a sound source; that wheel shows no surface effect",
                            gameObject()->name(), (*slot)->name(), index));
        return;
    }
    ParticleSystem& emitter = *emitterPtr;
    AudioSource& sound = *soundPtr;

    const std::string& tag = hit.collider != nullptr ? hit.collider->gameObject()->tag() : kNoTag;
    const float sideways = std::fabs(hit.sidewaysSlip);
    bool rollingSurface = false;
    // The loop does not stop at a match, so when two entries share a tag the later one decides the
    // colour and the rolling flag.
    for (const HitGround& surface : bikeSetting.hitGround)
    {
        if (surface.tag != tag) continue;
        rollingSurface = surface.grounded;
        // A skid clip replaces the current one at once, while the rolling clip is set only when
        // the source is silent.
        if ((brake || sideways > 0.5f) && speed > 1.0f)
        {
            // Setting a clip restarts the source, so only a change of clip is written.
            if (sound.clip() != surface.brakeSound) sound.SetClip(surface.brakeSound);
        }
        else if (sound.clip() != surface.groundSound && !sound.isPlaying())
            sound.SetClip(surface.groundSound);
        emitter.SetStartColor(surface.brakeColor);
    }

    if (rollingSurface && speed > 5.0f && !brake)
    {
        emitter.SetEmitting(true);
        sound.SetVolume(kRollingVolume);
        if (!sound.isPlaying()) sound.Play();
        return;
    }
    // Skid turns smoke and sound on, Off stops the smoke and fades the sound, and Keep leaves both
    // as they were. With the handbrake on at speed 30 and the throttle closed, the rear wheel gets
    // Skid and the front Keep; a negative throttle above speed 1 makes both wheels skid.
    enum class State
    {
        Off,
        Skid,
        Keep,
    };
    State state;
    const bool skipFirst = rollingSurface && speed > 5.0f && brake;
    if (!skipFirst && !brake && sideways <= 0.6f)
        state = State::Off;
    else if (speed <= 1.0f)
        state = State::Off;
    else if (accel < 0.0f)
        state = State::Skid;
    else
        state = front ? State::Keep : State::Skid; // handbrake, or sliding sideways past 0.6
    if (state == State::Skid)
    {
        if (!sound.isPlaying()) sound.Play();
        emitter.SetEmitting(true);
        // Volume follows speed: 0.5 at speed 30, full from 60.
        sound.SetVolume(Mathf::Clamp(speed / 60.0f, 0.0f, 1.0f));
    }
    else if (state == State::Off)
    {
        emitter.SetEmitting(false);
        FadeTo(sound, 0.0f, Time::fixedDeltaTime() * 10.0f);
    }
}

// Called through Nitro once per wheel, so twice per physics step on two wheels. The fade rates
// build on that: a single call per step would halve them.
void BikeControl::NitroEffects()
{
    const float dt = Time::fixedDeltaTime();
    AudioSource& sound = *bikeSounds.nitro;
    ParticleSystem& exhaust1 = *bikeParticles.shiftParticle1;
    ParticleSystem& exhaust2 = *bikeParticles.shiftParticle2;
    float targetRate = 0.0f;
    if (shifting)
    {
        FadeTo(sound, 1.0f, dt * 10.0f);
        if (!sound.isPlaying()) sound.Play();
        // The flames fade as soon as the reserve is empty, even if shifting is still true for this
        // call.
        if (powerShift > 0.0f) targetRate = kNitroEmission;
    }
    else
    {
        // MoveTowards lands exactly on 0, which the equality test below needs before it can stop
        // the source.
        sound.SetVolume(Mathf::MoveTowards(sound.volume(), 0.0f, 2.0f * dt));
        if (sound.volume() == 0.0f && sound.isPlaying()) sound.Stop();
    }
    exhaust1.SetRate(Mathf::Lerp(exhaust1.rate(), targetRate, dt * 10.0f));
    exhaust2.SetRate(Mathf::Lerp(exhaust2.rate(), targetRate, dt * 10.0f));
}

void BikeControl::EngineSound()
{
    const BikeSetting& s = bikeSetting;
    // The pitch is 1.2 at idle and 2.2 at the upshift revs. With idle 1000 and upshift 5000, 3000
    // RPM gives 0.5 + 1.2 = 1.7. The two settings must differ, as their difference is the divisor.
    Pitch = Mathf::Clamp((motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM) + 1.2f, 1.0f, 10.0f);
    shiftTime = Mathf::MoveTowards(shiftTime, 0.0f, 0.1f);
    AudioSource& idle = *bikeSounds.IdleEngine;
    AudioSource& low = *bikeSounds.LowEngine;
    AudioSource& high = *bikeSounds.HighEngine;
    // The exact comparison works because Clamp returns the bound itself. This branch leaves
    // PitchDelay and the two engine pitches at their last values.
    if (Pitch == 1.0f || currentGear == 0)
    {
        FadeTo(idle, 1.0f, 0.1f);
        FadeTo(low, 0.5f, 0.1f);
        FadeTo(high, 0.0f, 0.1f);
        return;
    }
    // The idle sound gives way as revs rise: its target is 0.6 at pitch 1.2 and 0.1 at 1.7.
    FadeTo(idle, 1.8f - Pitch, 0.1f);
    // The high sound needs rising revs or open throttle and a finished shift hold-off, so each
    // gear change is heard as a dip to the low sound.
    if ((Pitch > PitchDelay || accel > 0.0f) && shiftTime == 0.0f)
    {
        FadeTo(low, 0.0f, 0.2f);
        FadeTo(high, 1.0f, 0.2f);
    }
    else
    {
        FadeTo(low, 1.0f, 0.2f);
        FadeTo(high, 0.0f, 0.2f);
    }
    high.SetPitch(Pitch);
    low.SetPitch(Pitch);
    // Stored last, because the rising-revs test above compares against the previous step's pitch.
    PitchDelay = Pitch;
}

} // namespace game
