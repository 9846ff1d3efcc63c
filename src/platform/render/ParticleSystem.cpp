/*
 * Ages, moves and emits particles on the CPU, keeping the live ones packed in one vector. Update
 * passes the frame time to Simulate, which first advances and compacts the particles and then
 * emits those due by rate. Both that path and direct bursts go through Emit, which holds the count
 * within the maximum before calling Spawn.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Random.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace eng
{

namespace
{
constexpr float kGravity = 9.81f;
constexpr int kMaxParticleLimit = 100000;
} // namespace

ParticleSystem::ParticleSystem()
{
    mParticles.reserve(size_t(mMaxParticles));
}

void ParticleSystem::SetRate(float rate)
{
    // A NaN or infinite rate would spoil the carry in Simulate for good, so it becomes 0.
    mRate = std::isfinite(rate) ? std::max(rate, 0.0f) : 0.0f;
}

void ParticleSystem::SetStartLifetime(float seconds)
{
    // The floor keeps the division by lifetime in Simulate's fade finite.
    mStartLifetime = std::isfinite(seconds) ? std::max(seconds, 0.001f) : 0.001f;
}

void ParticleSystem::SetConeAngle(float degrees)
{
    mConeAngle = std::clamp(degrees, 0.0f, 90.0f);
}

void ParticleSystem::SetMaxParticles(int count)
{
    if (count < 1 || count > kMaxParticleLimit)
    {
        Log::Warning("ParticleSystem.maxParticles " + std::to_string(count) + " clamped to 1.." +
                     std::to_string(kMaxParticleLimit));
        count = std::clamp(count, 1, kMaxParticleLimit);
    }
    mMaxParticles = count;
    // Simulate keeps particles in emission order, so lowering the maximum drops the newest ones.
    if (mParticles.size() > size_t(count)) mParticles.resize(size_t(count));
    mParticles.reserve(size_t(count));
}

void ParticleSystem::Spawn(const Vec3& origin, const Quat& rotation)
{
    Random& random = Random::For("particles");
    // Uniform over the spherical cap of the cone: cos(theta) uniform in [cos(angle), 1].
    const float cosMax = std::cos(glm::radians(mConeAngle));
    // At 90 degrees cosMax is 0, so a draw of 0.25 gives 0.75; at 0 degrees every draw gives 1,
    // straight ahead.
    const float cosTheta = 1.0f - random.Value() * (1.0f - cosMax);
    // Rounding could push the difference just below zero, where the square root would be NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random.Range(0.0f, glm::two_pi<float>());
    const Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    Particle p;
    p.position = origin;
    p.velocity = rotation * local * mStartSpeed;
    // Start values are copied, so later changes leave live particles alone, except that fading
    // reads the start alpha every step.
    p.lifetime = mStartLifetime;
    p.size = mStartSize;
    p.color = mStartColor;
    mParticles.push_back(p);
}

void ParticleSystem::Emit(int count)
{
    if (count <= 0 || gameObject() == nullptr) return;
    const Vec3 origin = transform()->position();
    const Quat rotation = transform()->rotation();
    // Taken before the loop because spawning raises the count: with 990 of 1000 alive, Emit(25)
    // adds 10.
    const int room = mMaxParticles - particleCount();
    for (int i = 0; i < std::min(count, room); ++i)
        Spawn(origin, rotation);
}

void ParticleSystem::Play()
{
    mEmitting = true;
}

void ParticleSystem::Stop()
{
    mEmitting = false;
    // Drops the owed fraction so the next Play starts from nothing.
    mEmitCarry = 0.0;
}

void ParticleSystem::Clear()
{
    mParticles.clear();
}

void ParticleSystem::Simulate(float dt)
{
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    // Age and move first, so particles emitted this step start at the emitter.
    const Vec3 fall{0.0f, -kGravity * mGravity * dt, 0.0f};
    // Survivors move down over expired entries; kept never passes i, so no unread particle is
    // overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < mParticles.size(); ++i)
    {
        Particle& p = mParticles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += fall;
        p.position += p.velocity * dt;
        // Worked out from the start alpha, not the current one, so the fade does not compound: age
        // 1 of 5 leaves 80%.
        if (mFadeOut) p.color.a = mStartColor.a * (1.0f - p.age / p.lifetime);
        mParticles[kept++] = p;
    }
    mParticles.resize(kept);

    if (!mEmitting) return;
    // The carry is double and rounds up by a hair, so rate x time comes out whole after many
    // frames of float-sized steps (10 per second for 60 frames of 1/60 s is 10, not 9).
    mEmitCarry += double(mRate) * double(dt);
    const int due = int(std::floor(mEmitCarry + 1e-6));
    // Subtracted before emitting, so particles refused for lack of room are not owed later. A
    // carry of 2.4 emits 2 and keeps 0.4; after a hair of rounding up it can be slightly negative.
    mEmitCarry -= double(due);
    Emit(due);
}

void ParticleSystem::Awake()
{
    // Replaces whatever emitting value was set before Awake.
    mEmitting = mPlayOnAwake;
}

void ParticleSystem::Update()
{
    Simulate(Time::deltaTime());
}

void ParticleSystem::OnEnable()
{
    mSystem = &Runtime::Current().Service<RenderSystem>();
    mSystem->AddParticleSystem(this);
}

void ParticleSystem::OnDisable()
{
    if (mSystem != nullptr) mSystem->RemoveParticleSystem(this);
    mSystem = nullptr;
}

void ParticleSystem::OnDestroy()
{
    OnDisable();
}

void ParticleSystem::Bind(Binder<ParticleSystem>& b)
{
    using P = ParticleSystem;
    // Values with limits are bound through their setters so the limits hold here too;
    // particleCount has no setter and is read-only.
    b.Property<bool>(
         "emitting", [](const P& s) { return s.emitting(); }, [](P& s, const bool& v) { s.SetEmitting(v); })
        .Property<float>(
            "rate", [](const P& s) { return s.rate(); }, [](P& s, const float& v) { s.SetRate(v); })
        .Field("startColor", &P::mStartColor)
        .Field("startSize", &P::mStartSize)
        .Field("startSpeed", &P::mStartSpeed)
        .Property<float>(
            "startLifetime", [](const P& s) { return s.startLifetime(); },
            [](P& s, const float& v) { s.SetStartLifetime(v); })
        .Field("gravity", &P::mGravity)
        .Property<float>(
            "coneAngle", [](const P& s) { return s.coneAngle(); },
            [](P& s, const float& v) { s.SetConeAngle(v); })
        .Property<int>(
            "maxParticles", [](const P& s) { return s.maxParticles(); },
            [](P& s, const int& v) { s.SetMaxParticles(v); })
        .Field("fadeOut", &P::mFadeOut)
        .Field("additive", &P::mAdditive)
        .Field("texture", &P::mTexture)
        .Field("playOnAwake", &P::mPlayOnAwake)
        .Property<int>("particleCount", [](const P& s) { return s.particleCount(); })
        .Op("Emit", &P::Emit)
        .Op("Play", &P::Play)
        .Op("Stop", &P::Stop)
        .Op("Clear", &P::Clear);
}

REGISTER_CLASS(ParticleSystem, eng::Behaviour);

} // namespace eng
