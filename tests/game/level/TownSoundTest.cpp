/*
 * Checks the sound of traffic, police sirens and town ambience, first on a bare street with one
 * car and then as a mix in a full level. The street tests move the car or the camera, run a frame
 * and read volume, pitch, pan and mix level from the car's sources. The mix test turns each
 * playing source into a power, adds these up per group and compares the groups in decibels. The
 * stored sound setting must be in place before the car gets its sound.
 */
#include "bike/BikeControl.h"
#include "game/level/LevelTestSupport.h"
#include "level/CarEngineSound.h"
#include "level/TownAmbience.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/traffic/TrafficAgent.h"
#include "platform/traffic/TrafficSpawner.h"
#include "scenes/PoliceCar.h"
#include "scenes/TownSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace eng;

namespace
{

// Root mean square of the samples, a measure of how loud the clip itself is before any volume is
// applied. The sum is kept in double so that a long clip does not lose small samples. No clip
// counts as silence.
double ClipRms(const ClipPtr& clip)
{
    if (!clip) return 0.0;
    double sum = 0.0;
    for (float s : clip->Samples())
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(clip->SampleCount()));
}

// The power a source adds to the mix as the backend plays it (the sources are not positional, so
// what the mixer outputs is clip × clamp(volume × mix level)).
double Power(const AudioSource* s)
{
    // Anything that is not heard adds nothing, and null is accepted, so callers can pass a
    // component lookup straight in. The level is squared because powers of unrelated sounds can be
    // added while their levels cannot: volume 0.5 at mix level 0.5 gives a gain of 0.25, and so
    // 0.0625 of the clip's own power.
    if (s == nullptr || !s->isActiveAndEnabled() || !s->isPlaying() || s->mute()) return 0.0;
    const double level = ClipRms(s->clip()) * std::clamp(s->volume() * s->mixLevel(), 0.0f, 1.0f);
    return level * level;
}

double Db(double power)
{
    // A power of 0.01 gives -20 dB. Zero has no logarithm, so silence gets a floor of -200 and
    // differences stay finite.
    return power > 0.0 ? 10.0 * std::log10(power) : -200.0;
}

// Holds linear powers, not decibels, so that sources can be summed and samples averaged; Db is
// applied only when groups are compared.
struct Mix
{
    double bike = 0.0;
    double town = 0.0;
    double music = 0.0;
};

// Needs a running level, since the music, the player, the ambience and the traffic spawner are
// looked up by path or tag and used directly.
Mix Measure()
{
    Mix mix;
    mix.music = Power(FindObjectByPath("/HudSounds/Music")->GetComponent<AudioSource>());
    auto* bike = GameObject::FindWithTag("Player")->GetComponent<game::BikeControl>();
    for (const Ref<AudioSource>& layer :
         {bike->bikeSounds.IdleEngine, bike->bikeSounds.LowEngine, bike->bikeSounds.HighEngine})
        mix.bike += Power(layer.Get());
    for (AudioSource* bed : FindObjectByPath("/Town Ambience")->GetComponentsInChildren<AudioSource>())
        mix.town += Power(bed);
    // Only active cars count, so those waiting in the pool are left out. Engine and siren are
    // added separately.
    for (Transform* car : FindObjectByPath("/TrafficeSpawner")->transform()->children())
        if (auto* sound = car->gameObject()->GetComponent<game::CarEngineSound>();
            sound && car->gameObject()->activeSelf())
            mix.town += Power(sound->engine.Get()) + Power(sound->siren.Get());
    return mix;
}

// A camera and a police car on the default scene's ground, the car's speed set by the test.
struct Street : gametest::Game
{
    // The base class is built before these members, so the game already exists when the two
    // objects are created.
    GameObject* camera = GameObject::Create("Main Camera");
    GameObject* car = GameObject::Create("Car");
    float speed = 0.0f;

    explicit Street(bool effectsOn)
    {
        // The stored value is inverted: 0 means sound on and 1 means off.
        PlayerPrefs::SetInt(game::kSound, effectsOn ? 0 : 1);
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        // The lambda holds this object's address, so a test can change speed and the next frame
        // sees it; the Street must therefore stay where it was built.
        car->AddComponent<TrafficAgent>()->SetSpeedQuery([this](float& s) { s = speed; });
        game::AddPoliceLights(car, Vec3(0.0f, 1.0f, 0.0f), 1.2f, true);
        game::AddCarSound(car);
        runtime.Step(gametest::kFrame);
    }
    game::CarEngineSound& sound() { return *car->GetComponent<game::CarEngineSound>(); }
    // Moves the car along x. With the camera at the origin the argument's size is the distance,
    // and its sign is the side. The frame lets the sound catch up before the test reads it.
    void PlaceAt(float metres)
    {
        car->transform()->SetPosition(Vec3(metres, 0.0f, 0.0f));
        runtime.Step(gametest::kFrame);
    }
};

} // namespace

TEST(CarEngineSound, FallsOffWithDistanceStopsFarAwayAndRisesInPitchWithSpeed)
{
    Street street(true);
    AudioSource& engine = *street.sound().engine;
    AudioSource& siren = *street.sound().siren;
    ASSERT_EQ(engine.clip()->Name(), "car_engine");
    struct Case
    {
        float metres;
        bool playing;
    };
    const Case cases[] = {{2.0f, true}, {12.0f, true}, {40.0f, true}, {110.0f, true}, {300.0f, false}};
    // Starts above full volume so the first row has something to be quieter than. Each later row
    // must be strictly quieter than the one before, which also means 110 m is still audible.
    float lastVolume = 2.0f, lastSiren = 2.0f;
    for (const Case& c : cases)
    {
        street.PlaceAt(c.metres);
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(engine.isPlaying(), c.playing);
        EXPECT_LT(engine.volume(), lastVolume);
        EXPECT_LT(siren.mixLevel(), lastSiren);
        lastVolume = engine.volume();
        lastSiren = siren.mixLevel();
    }
    EXPECT_EQ(lastVolume, 0.0f);
    // Coming back into range starts the loop again; speed raises the pitch, within its bound.
    street.PlaceAt(12.0f);
    EXPECT_TRUE(engine.isPlaying());
    const float idle = engine.pitch();
    street.speed = 15.0f;
    street.PlaceAt(12.0f);
    EXPECT_GT(engine.pitch(), idle + 0.3f);
    // A speed far beyond any real one shows that the pitch stops at maxPitch.
    street.speed = 1000.0f;
    street.PlaceAt(12.0f);
    EXPECT_FLOAT_EQ(engine.pitch(), street.sound().maxPitch);
    // The camera looks along +z, so a car at +x is on its right; the siren goes with the engine.
    EXPECT_GT(engine.panStereo(), 0.9f);
    street.PlaceAt(-12.0f);
    EXPECT_LT(engine.panStereo(), -0.9f);
    EXPECT_EQ(siren.panStereo(), engine.panStereo());
    street.car->transform()->SetPosition(Vec3(0.0f, 0.0f, 30.0f));
    street.runtime.Step(gametest::kFrame);
    EXPECT_NEAR(engine.panStereo(), 0.0f, 0.05f);
}

// A car beyond hearing is silenced once and then skipped: whatever brings it back within
// range (the listener coming near, the pool handing it out again) must wake it.
TEST(CarEngineSound, ASilencedFarCarWakesWhenTheListenerComesNearOrThePoolReturnsIt)
{
    Street street(true);
    AudioSource& engine = *street.sound().engine;
    street.PlaceAt(300.0f);
    // The second call runs a frame with the car already silenced, the state it has to wake from.
    street.PlaceAt(300.0f);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(street.sound().siren->mixLevel(), 0.0f);
    // The car stays at 300 m and the camera comes to 290 m, so the distance drops to 10 m without
    // the car moving.
    street.camera->transform()->SetPosition(Vec3(290.0f, 0.0f, 0.0f));
    street.runtime.Step(gametest::kFrame);
    EXPECT_TRUE(engine.isPlaying()) << "the listener came near";
    EXPECT_GT(street.sound().siren->mixLevel(), 0.5f);
    street.camera->transform()->SetPosition(Vec3(0.0f));
    street.PlaceAt(300.0f);
    EXPECT_FALSE(engine.isPlaying());
    // The car is moved while inactive, as a pool would do it, so it comes back 10 m from the
    // camera with no frame run in between.
    street.car->SetActive(false);
    street.car->transform()->SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    street.car->SetActive(true);
    street.runtime.Step(gametest::kFrame);
    EXPECT_TRUE(engine.isPlaying()) << "back from the pool, near";
    EXPECT_GT(engine.volume(), 0.3f);
}

TEST(CarEngineSound, SoundOffSilencesTheEngineAndTheSiren)
{
    Street street(false);
    // At 3 m the car would be heard, so the silence comes from the setting and not from distance.
    street.PlaceAt(3.0f);
    EXPECT_EQ(Power(street.sound().engine.Get()), 0.0);
    EXPECT_EQ(street.sound().siren->mixLevel(), 0.0f);
}

TEST(TownAmbience, BirdsNearTheParkTreesAndTheRiverNearTheWater)
{
    const std::vector<Vec3> points{Vec3(0.0f), Vec3(100.0f, 0.0f, 0.0f)};
    struct Case
    {
        Vec3 at;
        float least, most;
    };
    // With points at x = 0 and x = 100 and a range of 50, x = 50 lies at the edge of both and
    // gives 0. The last two rows are bands, not exact values, so the shape of the fall-off may
    // change: at 30 m a straight line would give 0.4.
    const Case cases[] = {{Vec3(0.0f, 30.0f, 0.0f), 1.0f, 1.0f}, // height does not count
                          {Vec3(50.0f, 0.0f, 0.0f), 0.0f, 0.0f},
                          {Vec3(10.0f, 0.0f, 0.0f), 0.8f, 0.95f},
                          {Vec3(0.0f, 0.0f, 30.0f), 0.2f, 0.5f}};
    for (const Case& c : cases)
    {
        const float n = game::TownAmbience::Nearness(points, c.at, 50.0f);
        EXPECT_GE(n, c.least) << c.at.x << "," << c.at.z;
        EXPECT_LE(n, c.most) << c.at.x << "," << c.at.z;
    }
    EXPECT_EQ(game::TownAmbience::Nearness({}, Vec3(0.0f), 50.0f), 0.0f);
}

TEST(TownSound, TheTownStaysWellUnderTheBikeAndTheMusicBesideItHeardFromTheRider)
{
    leveltest::Level level(3);
    level.Advance(3.0f); // traffic comes out round the rider
    const Mix idle = Measure();
    level.runtime.input().InjectAxisOverride("Vertical", 1.0f);
    Mix riding;
    for (int i = 0; i < 12; ++i)
    {
        level.Advance(0.5f);
        const Mix m = Measure();
        // Averages twelve samples taken over 6 s of riding, so one passing car does not decide the
        // result. The averaging is done on powers.
        riding.bike += m.bike / 12.0;
        riding.town += m.town / 12.0;
        riding.music += m.music / 12.0;
    }
    level.runtime.input().InjectAxisOverride("Vertical", std::nullopt);
    for (const Mix& m : {idle, riding})
    {
        const double under = Db(m.bike) - Db(m.town);
        std::printf("bike %.1f dB, town %.1f dB (%.1f dB under), music %.1f dB\n", Db(m.bike), Db(m.town), under,
                    Db(m.music));
        // 10 dB under means a tenth of the bike's power and 15 dB about a thirty-second, so the
        // town must lie between those two.
        EXPECT_GE(under, 10.0);
        EXPECT_LE(under, 15.0) << "the town should still be heard";
        // The music keeps the bike company rather than covering it.
        EXPECT_LT(Db(m.music) - Db(m.bike), 3.0);
        EXPECT_GT(Db(m.music) - Db(m.bike), -8.0);
    }
}
