#include "scenes/TownSounds.h"

#include "bike/PoliceLights.h"
#include "level/CarEngineSound.h"
#include "level/TownAmbience.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/traffic/TrafficAgent.h"
#include "scenes/TownPlan.h"

#include <algorithm>
#include <cmath>

namespace game
{

using namespace eng;

namespace
{
// Levels in the mix, set against the bike's engine (its layers sit at 0.12–0.18): the town as a
// whole stays 10–15 dB under the bike heard from the rider.
constexpr float kCarEngineMix = 0.08f;
constexpr float kHumMix = 0.07f;
constexpr float kWindMix = 0.05f;
constexpr float kBirdsMix = 0.08f;
constexpr float kWaterMix = 0.08f;
constexpr float kWaterPointSpacing = 20.0f; // m between the river points the water bed fades by

AudioSource* Bed(Transform* parent, const char* name, const char* clip, float mix)
{
    auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetMixLevel(mix);
    source->SetVolume(0.0f);
    return source;
}

// The trees' crowns (the only spheres of the plan) stand in the parks.
std::vector<Vec3> ParkPoints(const TownPlan& plan)
{
    std::vector<Vec3> points;
    for (const TownPiece& piece : plan.pieces)
        if (piece.shape == TownShape::Sphere) points.push_back(piece.centre);
    return points;
}

// Points along the middle of each water volume's long side.
std::vector<Vec3> WaterPoints(const TownPlan& plan)
{
    std::vector<Vec3> points;
    for (const TownWater& water : plan.water)
    {
        const bool alongX = water.size.x >= water.size.z;
        const float length = alongX ? water.size.x : water.size.z;
        const int steps = std::max(1, static_cast<int>(std::ceil(length / kWaterPointSpacing)));
        for (int i = 0; i <= steps; ++i)
        {
            const float offset = -0.5f * length + length * static_cast<float>(i) / static_cast<float>(steps);
            points.push_back(water.centre + (alongX ? Vec3(offset, 0.0f, 0.0f) : Vec3(0.0f, 0.0f, offset)));
        }
    }
    return points;
}
} // namespace

void AddCarSound(GameObject* car)
{
    auto* engine = car->AddComponent<AudioSource>();
    engine->SetClip("car_engine");
    engine->SetLoop(true);
    engine->SetPlayOnAwake(false);
    engine->SetMixLevel(kCarEngineMix);
    engine->SetVolume(0.0f);
    auto* sound = car->AddComponent<CarEngineSound>();
    sound->engine = engine;
    sound->agent = car->GetComponent<TrafficAgent>();
    if (auto* lights = car->GetComponent<PoliceLights>())
    {
        // Silent until the first frame sets its level by distance.
        sound->siren = lights->policeAudioSource;
        if (sound->siren) sound->siren->SetMixLevel(0.0f);
    }
}

GameObject* BuildTownAmbience(const TownPlan& plan)
{
    GameObject* object = GameObject::Create("Town Ambience");
    auto* ambience = object->AddComponent<TownAmbience>();
    Transform* t = object->transform();
    ambience->hum = Bed(t, "Hum", "ambient_hum", kHumMix);
    ambience->wind = Bed(t, "Wind", "ambient_wind", kWindMix);
    ambience->birds = Bed(t, "Birds", "ambient_birds", kBirdsMix);
    ambience->water = Bed(t, "Water", "ambient_water", kWaterMix);
    ambience->parkPoints = ParkPoints(plan);
    ambience->waterPoints = WaterPoints(plan);
    return object;
}

} // namespace game
