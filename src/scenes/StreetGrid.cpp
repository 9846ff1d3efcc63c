/*
 * Builds a small town out of scaled cubes and prepares the traffic that drives it. BuildStreetGrid
 * lays streets, pavements and buildings, gives the network a lane graph made from the same spec,
 * hangs signal heads on the lights its lanes name, and returns the spawner object rather than the
 * town. The spawner gets its cars and walkers from the factory set here. AddSignalHeadsAt and
 * BuildTrafficSpawner take a network from the caller, so they also work without this grid's
 * geometry.
 */
#include "scenes/StreetGrid.h"

#include "platform/engine/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/traffic/TrafficAgent.h"
#include "platform/traffic/TrafficLight.h"
#include "platform/traffic/TrafficNetwork.h"
#include "platform/traffic/TrafficSpawner.h"
#include "scenes/CarModels.h"
#include "scenes/LampLook.h"
#include "scenes/PedestrianModel.h"
#include "scenes/PoliceCar.h"
#include "scenes/RoadNetwork.h"
#include "scenes/TownSounds.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

namespace
{
constexpr float kStreetHalfWidth = 4.5f; // m, kerb to centre line
constexpr float kPavementTop = 0.03f;    // m over the ground
constexpr int kPoliceEvery = 5;          // one car in this many is a patrol car

const Color kAsphalt{0.23f, 0.23f, 0.25f, 1.0f};
const Color kPavement{0.62f, 0.61f, 0.58f, 1.0f};
const Color kCarPaints[] = {{0.75f, 0.1f, 0.1f, 1.0f}, {0.15f, 0.3f, 0.7f, 1.0f},
                            {0.9f, 0.8f, 0.2f, 1.0f},  {0.2f, 0.55f, 0.3f, 1.0f},
                            {0.3f, 0.3f, 0.32f, 1.0f}, {0.85f, 0.85f, 0.85f, 1.0f}};

// The size becomes the cube's local scale, which children inherit: a box parented to another box
// takes its position and size as multiples of that one's.
GameObject* Box(const std::string& name, Transform* parent, const Vec3& at, const Vec3& size,
                const Color& colour)
{
    GameObject* box = CreatePrimitive(PrimitiveType::Cube, name, parent);
    box->transform()->SetLocalPosition(at);
    box->transform()->SetLocalScale(size);
    box->GetComponent<MeshRenderer>()->material().color = colour;
    return box;
}

// A street surface the bikes ride (tag "street", Ground layer), 2 cm thick, 1 cm proud.
void Street(Transform* parent, const Vec3& centre, const Vec3& size)
{
    GameObject* street =
        Box("Street", parent, centre + Vec3(0.0f, 0.0f, 0.0f), Vec3(size.x, 0.02f, size.z), kAsphalt);
    street->SetTag("street");
    street->SetLayer(layers::Ground);
    street->AddComponent<BoxCollider>();
}

void Streets(const GridSpec& spec, Transform* parent)
{
    // Streets run half a width past the outermost centre lines, so the corner junctions are fully
    // paved: 4 columns 60 m apart give 3 * 60 + 9 = 189 m.
    float spanX = float(spec.columns - 1) * spec.block + 2.0f * kStreetHalfWidth;
    float spanZ = float(spec.rows - 1) * spec.block + 2.0f * kStreetHalfWidth;
    Vec3 middle = spec.origin + Vec3(0.5f * float(spec.columns - 1) * spec.block, 0.01f,
                                     0.5f * float(spec.rows - 1) * spec.block);
    for (int j = 0; j < spec.rows; ++j)
        Street(parent, Vec3(middle.x, 0.01f, spec.origin.z + float(j) * spec.block),
               Vec3(spanX, 0.0f, 2.0f * kStreetHalfWidth));
    // Column streets lie 2 mm above the row streets; with equal heights their top faces would
    // coincide at the crossings and flicker.
    for (int i = 0; i < spec.columns; ++i)
        Street(parent, Vec3(spec.origin.x + float(i) * spec.block, 0.012f, middle.z),
               Vec3(2.0f * kStreetHalfWidth, 0.0f, spanZ));
}

// Pavement round each block and a building in its middle (a solid obstacle).
void Blocks(const GridSpec& spec, Transform* parent)
{
    // A block lies between neighbouring streets, so 4 by 4 streets enclose 3 by 3 blocks, and a
    // single row or column encloses none.
    for (int j = 0; j + 1 < spec.rows; ++j)
        for (int i = 0; i + 1 < spec.columns; ++i)
        {
            Vec3 centre =
                spec.origin + Vec3((float(i) + 0.5f) * spec.block, 0.0f, (float(j) + 0.5f) * spec.block);
            float side = spec.block - 2.0f * kStreetHalfWidth;
            Box("Pavement", parent, centre + Vec3(0.0f, 0.5f * kPavementTop, 0.0f),
                Vec3(side, kPavementTop, side), kPavement);
            // Height and shade come from the block's indices, so they repeat on each build.
            // Heights go from 8 to 20 m in steps of 3: block (1, 0) gets 8 + 2 * 3 = 14 m.
            float height = 8.0f + float((i * 7 + j * 3) % 5) * 3.0f;
            // Leaves sidewalkOffset + 2.5 m between each wall and the centre line of the street it
            // faces.
            float footprint = spec.block - 2.0f * (spec.sidewalkOffset + 2.5f);
            float shade = 0.55f + 0.08f * float((i + 2 * j) % 4);
            GameObject* building =
                Box("Building", parent, centre + Vec3(0.0f, 0.5f * height, 0.0f),
                    Vec3(footprint, height, footprint), Color{shade, shade * 0.92f, shade * 0.85f, 1.0f});
            building->SetLayer(layers::Obstacle);
            building->AddComponent<BoxCollider>();
        }
}

GameObject* MakeCar(int index, Transform* parent)
{
    GameObject* car = GameObject::Create(fmt::format("Car {}", index), parent);
    bool police = index % kPoliceEvery == 0;
    // Cars 0, 5, 10 and so on are patrol cars; the others pick a paint by index modulo the table's
    // size, so car 7 gets entry 1.
    Color paint =
        police ? Color{0.92f, 0.93f, 0.95f, 1.0f} : kCarPaints[size_t(index) % std::size(kCarPaints)];
    AddCarLook(car, CarStyleFor(index, police), paint, police);
    AddCarCollider(car, CarStyleFor(index, police));
    TrafficSpawner::AddCarParts(car);
    if (police)
    {
        // The agent is used unchecked, so the car's parts have to be added before this.
        car->GetComponent<TrafficAgent>()->police = true;
        AddPoliceLights(car, Vec3(0.0f, 0.66f, -0.2f), 1.2f, true);
    }
    AddCarSound(car);
    return car;
}

GameObject* MakePedestrian(int index, Transform* parent)
{
    Random looks = PedestrianLooks(index);
    return BuildPedestrian(index, parent, looks);
}
} // namespace

void AddSignalHeads(TrafficNetwork& network, float streetHalfWidth, float laneOffset)
{
    const LaneGraph& graph = network.graph();
    for (const Lane& lane : graph.lanes)
    {
        // Lanes inside a junction, and lanes with no light (a negative index), get no head.
        if (lane.inJunction || lane.light < 0) continue;
        TrafficLight* light = network.light(lane.light);
        Vec3 dir = GridDirection(lane.lightGroup);
        Vec3 side(dir.z, 0.0f, -dir.x);
        // The lane runs laneOffset from the centre line, so this step puts the pole 0.6 m beyond
        // the kerb. For a lane heading toward +Z, side is +X; a half-width of 4.5 m and an offset
        // of 2 m give a step of 3.1 m.
        Vec3 at = lane.points.back() + side * (streetHalfWidth - laneOffset + 0.6f);
        GameObject* pole = Box("Signal", light->transform(), Vec3(0.0f), Vec3(0.15f, 3.0f, 0.15f),
                               Color{0.2f, 0.2f, 0.2f, 1.0f});
        // Set in world space, because the pole hangs under the light's transform while the lane's
        // points do not depend on it.
        pole->transform()->SetPosition(at + Vec3(0.0f, 1.5f, 0.0f));
        // In multiples of the pole's scale: the head comes out 0.45 m wide and 0.36 m high,
        // centred 1.65 m above the pole's middle, at its top.
        GameObject* head =
            Box("Head", pole->transform(), Vec3(0.0f, 0.55f, 0.0f), Vec3(3.0f, 0.12f, 3.0f), Color{});
        auto* look = pole->AddComponent<SignalLook>();
        look->light = light;
        look->group = lane.lightGroup;
        look->bulb = head->GetComponent<MeshRenderer>();
    }
}

void AddSignalHeadsAt(TrafficNetwork& network, const std::vector<SignalHeadPlace>& places)
{
    for (const SignalHeadPlace& place : places)
    {
        TrafficLight* light = network.light(place.light);
        // A place whose light the network does not have is left without a head.
        if (light == nullptr) continue;
        GameObject* pole = Box("Signal", light->transform(), Vec3(0.0f), Vec3(0.15f, 3.0f, 0.15f),
                               Color{0.2f, 0.2f, 0.2f, 1.0f});
        // The place marks the foot of the 3 m pole, so its centre goes 1.5 m up.
        pole->transform()->SetPosition(place.position + Vec3(0.0f, 1.5f, 0.0f));
        GameObject* head =
            Box("Head", pole->transform(), Vec3(0.0f, 0.55f, 0.0f), Vec3(3.0f, 0.12f, 3.0f), Color{});
        auto* look = pole->AddComponent<SignalLook>();
        look->light = light;
        look->group = place.group;
        look->bulb = head->GetComponent<MeshRenderer>();
    }
}

GameObject* BuildStreetGrid(const GridSpec& spec, bool trafficRunning)
{
    GameObject* town = GameObject::Create("Street Grid");
    Streets(spec, town->transform());
    Blocks(spec, town->transform());
    auto* network = town->AddComponent<TrafficNetwork>();
    // The walkers' paths follow what is drawn: pavements 3 cm high, kerbs at the streets' edges.
    GridSpec walked = spec;
    walked.kerbHeight = kPavementTop;
    walked.kerbOffset = kStreetHalfWidth;
    // The graph must be set before the heads are added: AddSignalHeads walks its lanes and looks
    // up their lights.
    network->SetGraph(MakeGridLaneGraph(walked));
    AddSignalHeads(*network, kStreetHalfWidth, spec.laneOffset);
    return BuildTrafficSpawner(network, trafficRunning);
}

GameObject* BuildTrafficSpawner(TrafficNetwork* network, bool trafficRunning)
{
    GameObject* spawnerObject = GameObject::Create("TrafficeSpawner");
    // Done before the component is added, so a spawner built inactive is not on an active object
    // while its network and factory are still unset.
    spawnerObject->SetActive(trafficRunning);
    auto* spawner = spawnerObject->AddComponent<TrafficSpawner>();
    spawner->network = network;
    spawner->SetAgentFactory(
        [](TrafficKind kind, int index, Transform* parent)
        { return kind == TrafficKind::Car ? MakeCar(index, parent) : MakePedestrian(index, parent); });
    return spawnerObject;
}

GameObject* BuildLevelStreetGrid()
{
    // Centre lines run from x = 40 to 220 and from z = -800 to -620; the traffic starts inactive.
    return BuildStreetGrid(
        GridSpec{.columns = 4, .rows = 4, .block = 60.0f, .origin = Vec3(40.0f, 0.0f, -800.0f)}, false);
}

} // namespace game
