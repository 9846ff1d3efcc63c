#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

#include <string>
#include <vector>

namespace eng
{

class RenderSystem;

// One live particle, in world space.
struct Particle
{
    Vec3 position{0.0f}; // metres
    Vec3 velocity{0.0f}; // metres per second
    float age = 0.0f;    // seconds lived
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

// A CPU particle emitter simulated in game time (a paused game freezes it). Particles leave
// from the object's position in a cone around its forward axis and live in world space, so an
// emitter on a moving bike leaves a trail. Random draws come from the "particles" stream, so a
// seed always gives the same particles. Storage for maxParticles is reserved up front.
class ParticleSystem final : public Behaviour
{
public:
    ParticleSystem();

    bool emitting() const { return mEmitting; }
    void SetEmitting(bool emitting) { mEmitting = emitting; }
    float rate() const { return mRate; } // particles per second of game time, at least 0
    void SetRate(float rate);
    const Color& startColor() const { return mStartColor; }
    void SetStartColor(const Color& color) { mStartColor = color; }
    float startSize() const { return mStartSize; } // metres, billboard width
    void SetStartSize(float size) { mStartSize = size; }
    float startSpeed() const { return mStartSpeed; } // metres per second
    void SetStartSpeed(float speed) { mStartSpeed = speed; }
    float startLifetime() const { return mStartLifetime; } // seconds, above 0
    void SetStartLifetime(float seconds);
    float gravity() const { return mGravity; } // multiple of 9.81 m/s² downwards (negative rises)
    void SetGravity(float gravity) { mGravity = gravity; }
    float coneAngle() const { return mConeAngle; } // degrees from the forward axis, 0..90
    void SetConeAngle(float degrees);
    int maxParticles() const { return mMaxParticles; } // at least 1; emission beyond it is dropped
    void SetMaxParticles(int count);
    bool fadeOut() const { return mFadeOut; } // alpha falls to 0 over each particle's life
    void SetFadeOut(bool fade) { mFadeOut = fade; }
    bool additive() const { return mAdditive; }
    void SetAdditive(bool additive) { mAdditive = additive; }
    const std::string& texture() const { return mTexture; } // by name; empty: a soft dot
    void SetTexture(std::string name) { mTexture = std::move(name); }
    bool playOnAwake() const { return mPlayOnAwake; }
    void SetPlayOnAwake(bool play) { mPlayOnAwake = play; }

    // Emits `count` particles at once (up to the free room), emitting or not.
    void Emit(int count);
    // Starts emitting by rate.
    void Play();
    // Stops emitting; particles already out live their lives.
    void Stop();
    // Removes every live particle.
    void Clear();
    bool isPlaying() const { return mEmitting; }
    int particleCount() const { return int(mParticles.size()); }
    const std::vector<Particle>& particles() const { return mParticles; }

    // Advances the simulation by `dt` seconds (Update does it with the frame's game time).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Bind(Binder<ParticleSystem>& b);

private:
    void Spawn(const Vec3& origin, const Quat& rotation);

    bool mEmitting = true;
    float mRate = 10.0f;
    Color mStartColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mStartSize = 1.0f;
    float mStartSpeed = 5.0f;
    float mStartLifetime = 5.0f;
    float mGravity = 0.0f;
    float mConeAngle = 25.0f;
    int mMaxParticles = 1000;
    bool mFadeOut = true;
    bool mAdditive = false;
    std::string mTexture;
    bool mPlayOnAwake = true;

    double mEmitCarry = 0.0; // fraction of a particle owed to the next frame
    std::vector<Particle> mParticles;
    RenderSystem* mSystem = nullptr;
};

} // namespace eng
