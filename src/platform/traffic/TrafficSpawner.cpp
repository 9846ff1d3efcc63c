#include "platform/traffic/TrafficSpawner.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/traffic/TrafficLight.h"
#include "platform/traffic/TrafficNetwork.h"
#include "platform/traffic/TrafficSeed.h"

#include <cmath>
#include <fmt/format.h>

namespace eng
{

namespace
{
constexpr int kMaxAgents = 500;
constexpr float kPlayerSearchPeriod = 1.0f;  // s between searches for the bike while none is found
constexpr float kSpawnSpacing = 14.0f;       // m kept between a new car and any other
constexpr float kViewMargin = 0.15f;         // viewport units round the screen that count as in view
constexpr float kFarRecycleFactor = 1.15f;   // beyond radius × this an agent is taken back
constexpr float kForcedRecycleFactor = 2.0f; // beyond radius × this it goes even in view
constexpr float kParkingDepth = -1000.0f;    // m below the spawner where idle agents wait
// m: a car at 30 m/s covers this in one second, far more than anything reaches in a step
constexpr float kMinPhysicsRadius = 30.0f;

// Vector3::Magnitude's arithmetic, inline: every agent is measured every step.
float Horizontal(const Vec3& a, const Vec3& b)
{
    const Vec3 d(a.x - b.x, 0.0f, a.z - b.z);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

int CountIn(const std::vector<Ref<TrafficAgent>>& agents)
{
    int n = 0;
    for (const Ref<TrafficAgent>& ref : agents)
        if (const TrafficAgent* a = ref.Get(); a != nullptr && a->track().inUse) ++n;
    return n;
}
} // namespace

void TrafficSpawner::AddCarParts(GameObject* car)
{
    car->SetLayer(layers::Obstacle);
    if (car->GetComponent<BoxCollider>() == nullptr)
        car->AddComponent<BoxCollider>()->SetSize(Vec3(1.9f, 1.5f, 4.4f));
    Rigidbody* body = car->GetComponent<Rigidbody>();
    if (body == nullptr) body = car->AddComponent<Rigidbody>();
    // Moved along its lane, never pushed: the bike hits it as a solid.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    if (car->GetComponent<TrafficAgent>() == nullptr)
        car->AddComponent<TrafficAgent>()->kind = TrafficKind::Car;
}

void TrafficSpawner::AddPedestrianParts(GameObject* walker)
{
    // Held at their height, walkers need no ground under them; touching it, a capsule sank into a
    // road surface laid a little proud of the pavement and its friction held the walker at the
    // kerb. Nor does Bullet then work through a contact per walker and ground shape each step.
    // Walkers pass through each other too: two meeting head-on on a sidewalk's line pushed
    // against each other for good, and everyone behind them queued. Both rules are set before the
    // walker's collider joins the world: a pair already made is not dropped.
    Physics::IgnoreLayerCollision(layers::Pedestrian, layers::Ground);
    Physics::IgnoreLayerCollision(layers::Pedestrian, layers::Pedestrian);
    walker->SetLayer(layers::Pedestrian);
    if (walker->GetComponent<CapsuleCollider>() == nullptr)
    {
        auto* capsule = walker->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    }
    Rigidbody* body = walker->GetComponent<Rigidbody>();
    if (body == nullptr) body = walker->AddComponent<Rigidbody>();
    // Pushed by the bike, walked by velocity, turned by the simulation only.
    body->SetIsKinematic(false);
    body->SetUseGravity(false);
    body->SetConstraints(kFreezeRotation | kFreezePositionY);
    if (walker->GetComponent<TrafficAgent>() == nullptr)
        walker->AddComponent<TrafficAgent>()->kind = TrafficKind::Pedestrian;
}

void TrafficSpawner::ReadSettings()
{
    const Settings& settings = Runtime::Current().settings();
    if (carCount < 0) carCount = settings.GetInt("/traffic/cars", 24);
    if (pedestrianCount < 0) pedestrianCount = settings.GetInt("/traffic/pedestrians", 16);
    if (radius < 0.0f) radius = settings.GetFloat("/traffic/radius", 220.0f);
    if (physicsRadius < 0.0f) physicsRadius = settings.GetFloat("/traffic/physicsRadius", 90.0f);
    if (!(physicsRadius >= kMinPhysicsRadius))
    {
        Log::Warning(fmt::format("TrafficSpawner: physics radius {} m is below {} m; {} m used",
                                 physicsRadius, kMinPhysicsRadius, kMinPhysicsRadius));
        physicsRadius = kMinPhysicsRadius;
    }
    mSimulation.tuning.physicsRadius = physicsRadius;
    if (carCount > kMaxAgents || pedestrianCount > kMaxAgents)
        Log::Warning(fmt::format("TrafficSpawner: at most {} cars and {} pedestrians are kept", kMaxAgents,
                                 kMaxAgents));
    carCount = std::clamp(carCount, 0, kMaxAgents);
    pedestrianCount = std::clamp(pedestrianCount, 0, kMaxAgents);
    if (!(radius >= minSpawnDistance + 20.0f))
    {
        Log::Warning(
            fmt::format("TrafficSpawner: radius {} m leaves no room beyond the {} m kept clear; {} m used",
                        radius, minSpawnDistance, minSpawnDistance + 160.0f));
        radius = minSpawnDistance + 160.0f;
    }
    // The pool is made once, at the start: a count raised later is held to it.
    if (mPoolMade && (carCount > int(mCars.size()) || pedestrianCount > int(mPedestrians.size())))
    {
        Log::Warning(
            fmt::format("TrafficSpawner: the pool made at the start holds {} cars and {} pedestrians",
                        mCars.size(), mPedestrians.size()));
        carCount = std::min(carCount, int(mCars.size()));
        pedestrianCount = std::min(pedestrianCount, int(mPedestrians.size()));
    }
    mChecked = {carCount, pedestrianCount, radius, physicsRadius};
}

bool TrafficSpawner::TuningChanged() const
{
    return carCount != mChecked.cars || pedestrianCount != mChecked.pedestrians ||
           radius != mChecked.radius || physicsRadius != mChecked.physicsRadius;
}

// Agents past the count (lowered while traffic runs) are not spawned again.
bool TrafficSpawner::Surplus(const std::vector<Ref<TrafficAgent>>& agents, size_t index) const
{
    return int(index) >= (&agents == &mCars ? carCount : pedestrianCount);
}

void TrafficSpawner::BuildPool()
{
    auto make = [this](TrafficKind kind, int index)
    {
        GameObject* object = mFactory ? mFactory(kind, index, transform()) : nullptr;
        if (object == nullptr)
            object = GameObject::Create(
                fmt::format("{} {}", kind == TrafficKind::Car ? "Car" : "Pedestrian", index), transform());
        if (kind == TrafficKind::Car)
            AddCarParts(object);
        else
            AddPedestrianParts(object);
        return Ref<TrafficAgent>(object->GetComponent<TrafficAgent>());
    };
    mCars.reserve(static_cast<size_t>(carCount));
    mPedestrians.reserve(static_cast<size_t>(pedestrianCount));
    for (int i = 0; i < carCount; ++i)
        mCars.push_back(make(TrafficKind::Car, i));
    for (int i = 0; i < pedestrianCount; ++i)
        mPedestrians.push_back(make(TrafficKind::Pedestrian, i));
    // Every agent is live from here on and waits in its parking place until first spawned: the
    // bodies, colliders and scripts it needs are made now, with the level, not mid-ride.
    int slot = 0;
    for (auto* agents : {&mCars, &mPedestrians})
        for (const Ref<TrafficAgent>& ref : *agents)
        {
            const int parkingSlot = slot++;
            if (TrafficAgent* agent = ref.Get()) Park(*agent, parkingSlot);
        }
    mPoolMade = true;
}

void TrafficSpawner::Start()
{
    if (mBuilt) return;
    mBuilt = true;
    ReadSettings();
    mSeed = Runtime::Current().Service<TrafficSeed>().Seed();
    mRandom.Seed(mSeed);
    mNetwork = network.Get();
    if (mNetwork.Get() == nullptr)
        Runtime::Current().ForEachLiveComponent(
            [this](Component* c)
            {
                if (mNetwork.Get() == nullptr)
                    if (auto* n = dynamic_cast<TrafficNetwork*>(c)) mNetwork = n;
            });
    if (mNetwork.Get() == nullptr)
    {
        Log::Error(fmt::format("TrafficSpawner '{}': no TrafficNetwork in the scene; no traffic", name()));
        return;
    }
    for (int i = 0; i < mNetwork->lightCount(); ++i)
        if (TrafficLight* light = mNetwork->light(i))
        {
            light->phase = mRandom.Range(0, light->PhaseCount());
            light->timer = mRandom.Range(0.0f, light->greenTime);
        }
    BuildPool();
    mSimulation.Attach(mNetwork.Get(), &mCars, &mPedestrians, &mRandom);
}

void TrafficSpawner::ResolveActors()
{
    mCamera = viewCamera.Get() != nullptr ? viewCamera.Get() : Camera::main();
    const Camera* camera = mCamera.Get();
    mViewValid = camera != nullptr && camera->isActiveAndEnabled();
    if (mViewValid)
    {
        mViewProjection = camera->Projection();
        mViewPosition = camera->transform()->position();
        mViewRotation = camera->transform()->rotation();
        mViewInverse = Quaternion::Inverse(Quaternion::Normalize(mViewRotation));
        mViewTanHalfFov = std::tan(mViewProjection.fieldOfView * Mathf::Deg2Rad * 0.5f);
    }
    if (player.Get() != nullptr) return;
    mPlayerSearchTimer -= Time::fixedDeltaTime();
    if (mPlayerSearchTimer > 0.0f) return;
    mPlayerSearchTimer = kPlayerSearchPeriod;
    if (GameObject* bike = GameObject::FindWithTag("Player")) player = bike->transform();
}

Vec3 TrafficSpawner::Centre() const
{
    const Transform* p = player.Get();
    return p != nullptr ? p->position() : transform()->position();
}

Vec3 TrafficSpawner::ViewOrigin() const
{
    return mViewValid ? mViewPosition : Centre();
}

// WorldToViewportPoint's arithmetic step for step (so the same answers), with the camera's
// inverse turn and field of view made once a step rather than for every agent.
bool TrafficSpawner::InView(const Vec3& point) const
{
    if (!mViewValid) return false;
    const Vec3 local = mViewInverse * (point - mViewPosition);
    if (!(local.z > 0.0f && local.z < mViewProjection.farClip)) return false;
    const float x = local.x / (local.z * mViewTanHalfFov * mViewProjection.aspect) * 0.5f + 0.5f;
    const float y = local.y / (local.z * mViewTanHalfFov) * 0.5f + 0.5f;
    return x > -kViewMargin && x < 1.0f + kViewMargin && y > -kViewMargin && y < 1.0f + kViewMargin;
}

int TrafficSpawner::CarsInUse() const
{
    return CountIn(mCars);
}

int TrafficSpawner::PedestriansInUse() const
{
    return CountIn(mPedestrians);
}

void TrafficSpawner::FixedUpdate()
{
    if (mNetwork.Get() == nullptr) return;
    if (TuningChanged()) ReadSettings();
    ResolveActors();
    ParkAllOnNewGraph();
    Recycle();
    Spawn();
    std::optional<Vec3> bike;
    if (const Transform* p = player.Get(); p != nullptr && p->gameObject()->activeInHierarchy())
        bike = p->position();
    mSimulation.Step(Time::fixedDeltaTime(), bike);
}

void TrafficSpawner::ParkAllOnNewGraph()
{
    if (mNetwork->generation() == mGraphGeneration) return;
    // Lanes and sidewalks are numbered anew: every agent is taken back and spawned again.
    mGraphGeneration = mNetwork->generation();
    for (auto* agents : {&mCars, &mPedestrians})
        for (const Ref<TrafficAgent>& ref : *agents)
            if (TrafficAgent* agent = ref.Get()) agent->track().inUse = false;
}

void TrafficSpawner::Recycle()
{
    auto sweep = [this](std::vector<Ref<TrafficAgent>>& agents)
    {
        for (size_t i = 0; i < agents.size(); ++i)
        {
            TrafficAgent* agent = agents[i].Get();
            if (agent == nullptr || !agent->track().inUse) continue;
            const AgentTrack& t = agent->track();
            Vec3 at = agent->transform()->position();
            float distance = Horizontal(at, Centre());
            bool gone = distance > radius * kForcedRecycleFactor;
            bool outOfView = !InView(at);
            bool far = distance > radius * kFarRecycleFactor;
            bool stuck = t.stuckSeconds >= stuckRecycleSeconds || t.deadEnd;
            agent->track().inView = !outOfView;
            agent->track().playerDistance = distance;
            if (gone || (outOfView && (far || stuck || Surplus(agents, i)))) agent->track().inUse = false;
        }
    };
    sweep(mCars);
    sweep(mPedestrians);
}

void TrafficSpawner::Spawn()
{
    int tries = spawnTriesPerStep;
    auto fill = [this, &tries](std::vector<Ref<TrafficAgent>>& agents, bool cars)
    {
        // Each pooled agent has a parking place of its own, pedestrians after the cars.
        int slot = cars ? 0 : static_cast<int>(mCars.size());
        for (size_t i = 0; i < agents.size(); ++i)
        {
            int parkingSlot = slot++;
            TrafficAgent* agent = agents[i].Get();
            if (agent == nullptr || agent->track().inUse) continue;
            if (Surplus(agents, i))
            {
                if (agent->track().state != AgentState::Parked) Park(*agent, parkingSlot);
                continue;
            }
            bool placed = false;
            while (!placed && tries > 0)
            {
                --tries;
                placed = cars ? TrySpawnCar(*agent) : TrySpawnPedestrian(*agent);
            }
            // A script may have switched an agent off; a spawn brings it back.
            if (placed && !agent->gameObject()->activeSelf())
                agent->gameObject()->SetActive(true);
            else if (!placed && agent->gameObject()->activeSelf() &&
                     agent->track().state != AgentState::Parked)
                Park(*agent, parkingSlot);
            if (tries == 0) return;
        }
    };
    fill(mCars, true);
    fill(mPedestrians, false);
}

// An agent waiting for a place stays active far below the streets, out of the physics world:
// deactivating it would drop its physics body and make a new one at the next spawn.
void TrafficSpawner::Park(TrafficAgent& agent, int slot)
{
    agent.track().state = AgentState::Parked;
    agent.track().speed = 0.0f;
    Vec3 parking = transform()->position() + Vec3(4.0f * float(slot), kParkingDepth, 0.0f);
    if (Rigidbody* body = agent.body())
    {
        body->SetPosition(parking);
        body->SetVelocity(Vec3(0.0f));
    }
    agent.transform()->SetPosition(parking);
}

bool TrafficSpawner::SpawnPlaceAllowed(const Vec3& place) const
{
    return Horizontal(place, Centre()) <= radius &&
           Vector3::Distance(place, ViewOrigin()) >= minSpawnDistance && !InView(place);
}

bool TrafficSpawner::CarNear(const Vec3& place, float distance) const
{
    for (const Ref<TrafficAgent>& ref : mCars)
        if (const TrafficAgent* car = ref.Get(); car != nullptr && car->track().inUse &&
                                                 Horizontal(car->transform()->position(), place) < distance)
            return true;
    return false;
}

bool TrafficSpawner::TrySpawnCar(TrafficAgent& car)
{
    const LaneGraph& graph = mNetwork->graph();
    if (graph.lanes.empty()) return false;
    int lane = mRandom.Range(0, static_cast<int>(graph.lanes.size()));
    const Lane& l = graph.lanes[static_cast<size_t>(lane)];
    // Not inside a junction, and clear of the stop line so a new car never starts over it.
    if (l.inJunction || l.length < 20.0f) return false;
    float along = mRandom.Range(4.0f, l.length - 12.0f);
    Vec3 place = PointAlong(l.points, l.along, along);
    if (!SpawnPlaceAllowed(place) || CarNear(place, kSpawnSpacing)) return false;
    if (!mSimulation.PlaceCar(car, lane, along)) return false;
    car.track().inViewAtSpawn = InView(car.transform()->position());
    return true;
}

bool TrafficSpawner::TrySpawnPedestrian(TrafficAgent& walker)
{
    const LaneGraph& graph = mNetwork->graph();
    if (graph.sidewalks.empty()) return false;
    int walk = mRandom.Range(0, static_cast<int>(graph.sidewalks.size()));
    const Sidewalk& s = graph.sidewalks[static_cast<size_t>(walk)];
    float along = mRandom.Range(0.0f, s.length);
    Vec3 place = PointAlong(s.points, s.along, along);
    if (!SpawnPlaceAllowed(place)) return false;
    if (!mSimulation.PlacePedestrian(walker, walk, along)) return false;
    walker.track().inViewAtSpawn = InView(walker.transform()->position());
    return true;
}

void TrafficSpawner::Bind(Binder<TrafficSpawner>& b)
{
    b.MB_FIELD(carCount, FieldLimits::Between(-1, kMaxAgents))
        .MB_FIELD(pedestrianCount, FieldLimits::Between(-1, kMaxAgents))
        .MB_FIELD(radius)
        .MB_FIELD(physicsRadius)
        .MB_FIELD(minSpawnDistance, FieldLimits::AtLeast(0))
        .MB_FIELD(stuckRecycleSeconds, FieldLimits::AtLeast(0))
        .MB_FIELD(spawnTriesPerStep, FieldLimits::Between(1, 1000))
        .MB_FIELD(network)
        .MB_FIELD(player)
        .MB_FIELD(viewCamera)
        .Property<int>("carsInUse", [](const TrafficSpawner& s) { return s.CarsInUse(); })
        .Property<int>("pedestriansInUse", [](const TrafficSpawner& s) { return s.PedestriansInUse(); });
}

REGISTER_CLASS(TrafficSpawner, eng::Behaviour);

} // namespace eng
