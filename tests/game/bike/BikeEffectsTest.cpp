// Surface effects by ground and riding state, with the body's velocity held for each step.

#include "BikeTestSupport.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/math/VectorMath.h"
#include "platform/render/ParticleSystem.h"

using namespace biketest;

namespace
{

// Each test builds a bike rig on tagged ground, writes the riding state straight onto the bike,
// rewrites the body's velocity before each step of the ride, then looks at what the wheels show.
// EffectOf turns one wheel's effect object into a WheelEffect, a plain copy that stays at its
// defaults when the effect is absent or incomplete. Wheel 0 is the front and wheel 1 the rear. The
// last test also counts log lines with LinesContaining, from a log number taken before its rig is
// built.
struct WheelEffect
{
    bool exists = false;
    bool emitting = false;
    float volume = 0.0f;
    std::string clip;
};

// An empty slot, or an object lacking the emitter or the sound source, gives the default copy with
// exists false, so callers need no null checks. The slot itself must exist, since at() throws for
// an index past the end.
WheelEffect EffectOf(const game::BikeControl& b, size_t wheel)
{
    WheelEffect e;
    eng::GameObject* fx = b.Particle.at(wheel).Get();
    if (fx == nullptr) return e;
    auto* emitter = fx->GetComponent<eng::ParticleSystem>();
    auto* sound = fx->GetComponent<eng::AudioSource>();
    if (emitter == nullptr || sound == nullptr) return e;
    e.exists = true;
    e.emitting = emitter->emitting();
    e.volume = sound->volume();
    e.clip = sound->clip() ? sound->clip()->Name() : "";
    return e;
}

} // namespace

TEST(BikeEffects, SurfaceEffectByGroundAndState)
{
    struct Case
    {
        const char* what;
        const char* ground;
        eng::Vec3 velocity; // m/s, held every step
        float throttle;
        bool rearEmitting, frontEmitting;
        const char* rearClip;
        float rearVolume; // < 0: not checked
    };
    // At 2.7 units per m/s, 6 units is 2.22 m/s. The slide (10, 0, 5) has length 11.18 m/s, or
    // 30.19 units, and over 60 gives a volume of 0.503. That is within tolerance of the rolling
    // volume 0.5, so the clip name is what tells skid from rolling.
    const Case cases[] = {
        {"rolling on grass at 6 units",
         "grass",
         {0.0f, 0.0f, 6.0f / 2.7f},
         0.3f,
         true,
         true,
         "rolling",
         0.5f},
        {"rolling on street shows nothing",
         "street",
         {0.0f, 0.0f, 6.0f / 2.7f},
         0.3f,
         false,
         false,
         "",
         -1.0f},
        // Sideways slip 2 at 30 units: the rear skids, the front keeps what it had (off at rest).
        {"sliding sideways on street",
         "street",
         {10.0f, 0.0f, 5.0f},
         0.0f,
         true,
         false,
         "skid",
         eng::Vector3::Magnitude(eng::Vec3(10.0f, 0.0f, 5.0f)) * 2.7f / 60.0f},
        {"pulling back while sliding: both skid",
         "street",
         {10.0f, 0.0f, 5.0f},
         -1.0f,
         true,
         true,
         "skid",
         eng::Vector3::Magnitude(eng::Vec3(10.0f, 0.0f, 5.0f)) * 2.7f / 60.0f},
        // The rolling branch comes first: a rolling surface keeps its rolling effect under braking.
        {"pulling back on dirt rolls on",
         "dirt",
         {0.0f, 0.0f, 30.0f / 2.7f},
         -1.0f,
         true,
         true,
         "rolling",
         0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RigOptions options = Model(kRoadster, Touch);
        options.groundTag = c.ground;
        BikeRig rig(options);
        rig.Seconds(1.0f);
        // Set directly after the settling second, because a bike at rest may sit in gear 0, which
        // is reverse.
        rig.bike->currentGear = 1;
        rig.bike->accelFwd = c.throttle;
        for (int i = 0; i < 10; ++i)
        {
            // Tyre forces would bleed the sideways speed away, so the wanted velocity is put back
            // before each of the ten steps.
            rig.body().SetVelocity(c.velocity);
            rig.Steps(1);
        }
        const WheelEffect rear = EffectOf(*rig.bike, 1);
        const WheelEffect front = EffectOf(*rig.bike, 0);
        // A failed assertion leaves the whole test, so Particle[1] is dereferenced below only when
        // both effects are present.
        ASSERT_TRUE(rear.exists && front.exists) << "made on first contact";
        EXPECT_EQ(rig.bike->Particle[1]->name(), "WheelParticle");
        EXPECT_EQ(rear.emitting, c.rearEmitting);
        EXPECT_EQ(front.emitting, c.frontEmitting);
        if (*c.rearClip != '\0')
        {
            EXPECT_EQ(rear.clip, c.rearClip);
        }
        if (c.rearVolume >= 0.0f)
        {
            EXPECT_NEAR(rear.volume, c.rearVolume, 0.02f);
        }
    }
}

TEST(BikeEffects, LiftingOffStopsEmissionAtOnce)
{
    RigOptions options = Model(kRoadster, Touch);
    options.groundTag = "grass";
    BikeRig rig(options);
    rig.Seconds(1.0f);
    rig.bike->currentGear = 1;
    rig.bike->accelFwd = 0.3f;
    for (int i = 0; i < 10; ++i)
    {
        rig.body().SetVelocity(eng::Vec3(0.0f, 0.0f, 3.0f));
        rig.Steps(1);
    }
    // Emission must be on before the lift, or the false result below would prove nothing.
    ASSERT_TRUE(EffectOf(*rig.bike, 0).emitting);
    rig.bike->Wheelie = 10.0f; // a wheelie counts the front wheel as airborne
    rig.body().SetVelocity(eng::Vec3(0.0f, 0.0f, 3.0f));
    // One direct call to the bike's own update, without a rig step, shows that emission stops
    // within that very update and not some steps later.
    rig.bike->FixedUpdate();
    EXPECT_FALSE(EffectOf(*rig.bike, 0).emitting);
    EXPECT_FLOAT_EQ(EffectOf(*rig.bike, 0).volume, 0.5f) << "the sound is left alone in the air";
    EXPECT_TRUE(EffectOf(*rig.bike, 1).emitting);
}

namespace
{
// Counts matching lines, not matches: a line holding the fragment twice still adds one. A log
// number taken earlier keeps lines from other tests out.
size_t LinesContaining(const std::string& fragment, uint64_t after)
{
    size_t n = 0;
    for (const eng::LogLine& line : eng::Log::LinesAfter(after))
        n += line.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}
} // namespace

TEST(BikeEffects, EffectsThatCannotBeShownAreLoggedOnceAndTheRideGoesOn)
{
    struct Case
    {
        const char* what;
        std::function<void(game::BikeControl&)> beforeWake;
        std::function<void(BikeRig&)> afterWake; // once the effects exist
        const char* logged;
        bool frontEffect; // the front wheel still has its surface effect
    };
    const Case cases[] = {
        {"a template without a particle emitter",
         [](game::BikeControl& b)
         { b.bikeParticles.brakeParticlePrefab = eng::GameObject::Create("BareTemplate"); },
         [](BikeRig&) {}, "the surface-effect template 'BareTemplate' has no particle emitter", false},
        {"a slot set by name to an object without an emitter", Touch,
         [](BikeRig& rig)
         {
             eng::GameObject::Create("Bare");
             eng::ClassRegistry::Instance().Set(rig.bike, "Particle.0", "/Bare");
         },
         "the surface effect 'Bare' of wheel 0 lacks a particle emitter or a sound source", false},
        {"a list with no slot for the rear wheel", Touch, [](BikeRig& rig) { rig.bike->Particle.resize(1); },
         "Particle has no slot for wheel 1 (1 slots)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RigOptions options = Model(kRoadster,
                                   [&c](game::BikeControl& b)
                                   {
                                       Touch(b);
                                       c.beforeWake(b);
                                   });
        options.groundTag = "grass";
        // Taken before the rig is built, so a line logged while the bike wakes or settles counts
        // as well.
        const uint64_t before = eng::Log::LastNumber();
        BikeRig rig(options);
        rig.Seconds(1.0f);
        c.afterWake(rig);
        // Cleared so that a value of at least 1 at the end can only come from the steps below.
        rig.bike->Pitch = 0.0f;
        rig.bike->currentGear = 1;
        rig.bike->accelFwd = 0.3f;
        for (int i = 0; i < 10; ++i)
        {
            rig.body().SetVelocity(eng::Vec3(0.0f, 0.0f, 6.0f / 2.7f));
            rig.Steps(1);
        }
        // A message repeated on every step would give ten lines or more here.
        EXPECT_EQ(LinesContaining(c.logged, before), 1u);
        EXPECT_EQ(LinesContaining("failed", before), 0u) << "the physics step runs to its end";
        // Only the front wheel is read, since in the last case slot 1 is gone and at() would
        // throw.
        EXPECT_EQ(EffectOf(*rig.bike, 0).emitting, c.frontEffect);
        EXPECT_GE(rig.bike->Pitch, 1.0f) << "the engine sound stage after the wheels ran";
    }
}
