/*
 * Runs particle emitters through game time and checks how many particles are alive, how they move
 * and what reaches the render frame. Emission follows from rate and scaled time, while bursts add
 * particles at once without any step. The tests mostly read the emitter itself; the last one reads
 * the frame built from it. Time scale and random seed are set through static calls, so the tests
 * that depend on them set them explicitly.
 */
#include "SceneTestSupport.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"
#include "platform/render/ParticleSystem.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace scenetest
{

namespace
{
// The default lifetime of 100 s far outlasts the few seconds a test runs, so no particle expires
// and the count equals the number emitted.
ParticleSystem* MakeEmitter(float rate, float lifetime = 100.0f)
{
    ParticleSystem* emitter = GameObject::Create("Emitter")->AddComponent<ParticleSystem>();
    emitter->SetRate(rate);
    emitter->SetStartLifetime(lifetime);
    return emitter;
}
} // namespace

TEST(ParticleSystem, EmitsRateTimesGameTime)
{
    struct Case
    {
        float rate, seconds, timeScale;
        int expected;
    };
    // Only whole particles appear: 0.5 per second for 3 s makes 1.5, so 1 is alive. At scale 0.5,
    // one real second is half a game second, and a rate of 10 gives 5.
    const Case cases[] = {
        {10.0f, 1.0f, 1.0f, 10}, {30.0f, 2.0f, 1.0f, 60}, {10.0f, 1.0f, 0.5f, 5}, {7.0f, 1.0f, 1.0f, 7},
        {0.5f, 3.0f, 1.0f, 1},   {10.0f, 1.0f, 0.0f, 0},  {0.0f, 2.0f, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        SceneFixture f;
        Time::SetTimeScale(c.timeScale);
        ParticleSystem* emitter = MakeEmitter(c.rate);
        f.StepSeconds(c.seconds);
        EXPECT_EQ(emitter->particleCount(), c.expected)
            << "rate " << c.rate << " for " << c.seconds << " s at scale " << c.timeScale;
        // The check above is not fatal, so this line is reached and the next case starts from
        // normal speed even after a mismatch.
        Time::SetTimeScale(1.0f);
    }
}

TEST(ParticleSystem, StopKeepsLiveParticlesClearRemovesThem)
{
    SceneFixture f;
    ParticleSystem* emitter = MakeEmitter(20.0f);
    f.StepSeconds(1.0f);
    EXPECT_EQ(emitter->particleCount(), 20);
    emitter->Stop();
    EXPECT_FALSE(emitter->isPlaying());
    f.StepSeconds(1.0f);
    EXPECT_EQ(emitter->particleCount(), 20);
    emitter->Emit(5); // bursts work while stopped
    EXPECT_EQ(emitter->particleCount(), 25);
    emitter->Clear();
    EXPECT_EQ(emitter->particleCount(), 0);
    emitter->Play();
    f.StepSeconds(0.5f);
    EXPECT_EQ(emitter->particleCount(), 10);
    // Through the registry, as a script or the automation driver would.
    ClassRegistry::Instance().Set(emitter, "emitting", false);
    f.StepSeconds(0.5f);
    EXPECT_EQ(emitter->particleCount(), 10);
    ClassRegistry::Instance().Set(emitter, "rate", 40.0);
    ClassRegistry::Instance().Set(emitter, "emitting", true);
    f.StepSeconds(0.5f);
    // The 10 kept particles plus 40 per second for half a second.
    EXPECT_EQ(ClassRegistry::Instance().Get(emitter, "particleCount"), 30);
}

TEST(ParticleSystem, LifetimeBoundsTheCountAndMaxParticlesCapsIt)
{
    SceneFixture f;
    ParticleSystem* emitter = MakeEmitter(10.0f, 0.5f);
    f.StepSeconds(3.0f);
    // The tolerance of one allows for a particle being born or expiring right around the moment of
    // counting.
    EXPECT_NEAR(emitter->particleCount(), 5, 1); // rate x lifetime in steady state
    emitter->SetStartLifetime(100.0f);
    emitter->SetMaxParticles(20);
    emitter->Emit(100);
    EXPECT_EQ(emitter->particleCount(), 20);
    // The rate of 10 would add ten more in this second; the cap holds for continuous emission as
    // well as for bursts.
    f.StepSeconds(1.0f);
    EXPECT_EQ(emitter->particleCount(), 20);
    emitter->SetMaxParticles(8); // shrinking drops the excess
    EXPECT_EQ(emitter->particleCount(), 8);
}

TEST(ParticleSystem, ParticlesLeaveInTheConeAndFallWithGravity)
{
    SceneFixture f;
    // With rate 0 only the explicit bursts create particles, so stepping time adds none to those
    // under test.
    ParticleSystem* emitter = MakeEmitter(0.0f);
    emitter->transform()->SetPosition(Vec3(1.0f, 2.0f, 3.0f));
    emitter->SetConeAngle(30.0f);
    emitter->SetStartSpeed(4.0f);
    emitter->Emit(200);
    // The angle is measured from the axis: a direction within 30 degrees of +Z has a z component
    // of at least cos 30, about 0.866. The small margin absorbs rounding.
    const float cosLimit = std::cos(glm::radians(30.0f)) - 1e-4f;
    for (const Particle& p : emitter->particles())
    {
        EXPECT_EQ(p.position, Vec3(1.0f, 2.0f, 3.0f));
        EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-4f);
        EXPECT_GE(p.velocity.z / 4.0f, cosLimit); // forward is +Z
    }
    emitter->Clear();
    // With no start speed, gravity alone moves the next particle.
    emitter->SetStartSpeed(0.0f);
    emitter->SetGravity(1.0f);
    emitter->SetFadeOut(false);
    emitter->Emit(1);
    f.StepSeconds(1.0f);
    ASSERT_EQ(emitter->particleCount(), 1);
    // Free fall over 1 s is half of 9.81, so y goes from 2 to about -2.9. The tolerance covers the
    // difference between stepwise integration and the exact formula.
    EXPECT_NEAR(emitter->particles()[0].position.y, 2.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_FLOAT_EQ(emitter->particles()[0].color.a, 1.0f);
}

TEST(ParticleSystem, SameSeedGivesTheSameParticles)
{
    // Each run seeds before anything can draw a random number. The lambda returns by value, so the
    // particles are copied out before the fixture and its emitter are gone.
    auto run = []
    {
        Random::SetGlobalSeed(1234);
        SceneFixture f;
        ParticleSystem* emitter = MakeEmitter(30.0f);
        f.StepSeconds(1.0f);
        return emitter->particles();
    };
    const std::vector<Particle> a = run();
    const std::vector<Particle> b = run();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].position, b[i].position);
    // Guards against a trivial pass: particles that were all alike would match between runs with
    // any seed.
    EXPECT_NE(a[0].velocity, a[1].velocity);
}

TEST(ParticleSystem, LiveParticlesReachTheFrameAsBillboards)
{
    SceneFixture f;
    f.MakeCamera();
    ParticleSystem* emitter = MakeEmitter(60.0f);
    emitter->SetStartColor(Color{1.0f, 0.5f, 0.0f, 1.0f});
    emitter->SetStartSize(0.3f);
    emitter->SetAdditive(true);
    ParticleSystem* other = MakeEmitter(60.0f);
    f.StepSeconds(0.5f);
    other->gameObject()->SetActive(false); // an inactive emitter draws nothing
    f.Frame();
    const RenderFrame& frame = f.render().lastFrame();
    // Compared with the live count after the frame. The second emitter has particles of its own,
    // so this equality also shows that none of them were added.
    ASSERT_EQ(int(frame.particles.size()), emitter->particleCount());
    EXPECT_FLOAT_EQ(frame.particles[0].size, 0.3f);
    EXPECT_TRUE(frame.particles[0].additive);
    EXPECT_FLOAT_EQ(frame.particles[0].color.g, 0.5f);
}

} // namespace scenetest
