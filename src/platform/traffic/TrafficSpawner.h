#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/CameraMath.h"
#include "platform/math/Random.h"
#include "platform/traffic/TrafficAgent.h"
#include "platform/traffic/TrafficSimulation.h"

#include <functional>
#include <vector>

namespace eng
{

class Camera;
class TrafficNetwork;

// Keeps a number of cars and pedestrians round the player on a network. Its pool is made once,
// when the spawner's object first becomes active (the level's HUD activates it); agents spawn
// only out of the camera's view and beyond `minSpawnDistance`, and far ones, or cars stuck
// for `stuckRecycleSeconds`, are taken back the first moment they are out of view and spawned
// again elsewhere, so steady traffic allocates nothing. Steps in the fixed step.
class TrafficSpawner final : public Behaviour
{
public:
    // Builds one pooled agent's object (its looks) under `parent`; the spawner adds the body,
    // collider and AI component the object lacks.
    using AgentFactory = std::function<GameObject*(TrafficKind kind, int index, Transform* parent)>;

    int carCount = -1;                 // cars kept round the player; −1: the setting /traffic/cars
    int pedestrianCount = -1;          // −1: the setting /traffic/pedestrians
    float radius = -1.0f;              // m round the player; −1: the setting /traffic/radius
    float minSpawnDistance = 60.0f;    // m from the camera (or player) an agent may appear at
    float stuckRecycleSeconds = 10.0f; // s at a standstill after which a car out of view is recycled
    int spawnTriesPerStep = 8;         // candidate places tried per step, over all waiting slots
    Ref<TrafficNetwork> network;       // the network driven on; the scene's first one while unset
    Ref<Transform> player;             // centre of the traffic; the object tagged "Player" while unset
    Ref<Camera> viewCamera;            // the view spawning hides from; the main camera while unset
    // m round the bike within which agents are bodies in the physics world; −1: the setting
    // /traffic/physicsRadius
    float physicsRadius = -1.0f;

    void SetAgentFactory(AgentFactory factory) { mFactory = std::move(factory); }

    void Start() override;
    void FixedUpdate() override;

    const std::vector<Ref<TrafficAgent>>& cars() const { return mCars; }
    const std::vector<Ref<TrafficAgent>>& pedestrians() const { return mPedestrians; }
    TrafficSimulation& simulation() { return mSimulation; }
    TrafficNetwork* ResolvedNetwork() const { return mNetwork.Get(); }
    int CarsInUse() const;
    int PedestriansInUse() const;
    bool InView(const Vec3& point) const;
    uint64_t seed() const { return mSeed; }

    // The parts every pooled agent needs (collider, body, AI component), added when missing.
    static void AddCarParts(GameObject* car);
    static void AddPedestrianParts(GameObject* walker);

    static void Bind(Binder<TrafficSpawner>& b);

private:
    // The counts and radii as checked: unset ones read from the settings, the rest kept within
    // what works. Run at the start and again whenever one of them is set while traffic runs.
    void ReadSettings();
    bool TuningChanged() const;
    bool Surplus(const std::vector<Ref<TrafficAgent>>& agents, size_t index) const;
    void BuildPool();
    void ResolveActors();
    Vec3 Centre() const;
    Vec3 ViewOrigin() const;
    void Recycle();
    void ParkAllOnNewGraph();
    void Spawn();
    void Park(TrafficAgent& agent, int slot);
    bool TrySpawnCar(TrafficAgent& car);
    bool TrySpawnPedestrian(TrafficAgent& walker);
    bool SpawnPlaceAllowed(const Vec3& place) const;
    bool CarNear(const Vec3& place, float distance) const;

    AgentFactory mFactory;
    std::vector<Ref<TrafficAgent>> mCars;
    std::vector<Ref<TrafficAgent>> mPedestrians;
    Ref<TrafficNetwork> mNetwork;
    Ref<Camera> mCamera;
    // The view of this step, read once: projection, position and rotation of the camera.
    bool mViewValid = false;
    CameraProjection mViewProjection;
    Vec3 mViewPosition{0.0f};
    Quat mViewRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quat mViewInverse{1.0f, 0.0f, 0.0f, 0.0f}; // world to camera, made once a step
    float mViewTanHalfFov = 1.0f;
    TrafficSimulation mSimulation;
    Random mRandom;
    uint64_t mSeed = 0;
    float mPlayerSearchTimer = 0.0f;
    bool mBuilt = false;
    bool mPoolMade = false;
    struct CheckedTuning
    {
        int cars = 0, pedestrians = 0;
        float radius = 0.0f, physicsRadius = 0.0f;
    } mChecked;               // the values ReadSettings last left, to tell a later change
    int mGraphGeneration = 0; // of the network's graph the agents were placed on
};

} // namespace eng
