// Physics costs on one shared ground of 10 000 triangles: a fixed step of a two-wheeled body on
// our wheels and on Bullet's raycast vehicle (same body, same ground), 50 dynamic boxes, and
// 1000 ray casts.

#include "../tests/platform/physics/PhysicsRigs.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace eng;
using namespace eng::testrigs;

namespace
{

constexpr int kCellsX = 100;
constexpr int kCellsZ = 50; // 100 × 50 cells × 2 = 10 000 triangles
constexpr float kCell = 4.0f;

const std::shared_ptr<TriangleMesh>& Ground()
{
    static const std::shared_ptr<TriangleMesh> mesh = GridMesh(kCellsX, kCellsZ, kCell, 0.3f);
    return mesh;
}

// Keeps the bike circling inside the ground; restarted now and then outside the timing.
struct BikeScene
{
    std::unique_ptr<PhysicsWorld> world;
    WheeledRig rig;

    void Reset()
    {
        world = std::make_unique<PhysicsWorld>();
        AddGroundMesh(*world, Ground());
        rig = AddBike(*world, Vec3(0, 0.5f, 0));
        rig.body->SetAngularDrag(10.0f);
        Simulate(*world, 1.0f);
        rig.wheels[1]->motorTorque = 250.0f;
        rig.wheels[0]->steerAngle = 8.0f;
    }
};

void BM_WheelColliderBikeStep(benchmark::State& state)
{
    BikeScene scene;
    scene.Reset();
    int steps = 0;
    for (auto _ : state)
    {
        scene.world->Step(kDt);
        if (++steps % 1500 == 0)
        {
            state.PauseTiming();
            scene.Reset();
            state.ResumeTiming();
        }
    }
    // Where the run ended up, to show both vehicles did the same kind of riding.
    state.counters["height"] = scene.rig.body->Position().y;
    state.counters["speed"] = glm::length(scene.rig.body->Velocity());
}
BENCHMARK(BM_WheelColliderBikeStep);

// The same body on Bullet's own vehicle: a box with its centre of mass raised as ours, two
// ray-cast wheels with comparable tuning, the roll freeze done the same way.
struct BulletVehicleScene
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btRigidBody> ground; // Bullet's vehicle only drives on rigid bodies
    btBoxShape box{btVector3(0.25f, 0.4f, 0.9f)};
    btCompoundShape chassisShape;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    BulletVehicleScene()
    {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        const TriangleMesh& m = *Ground();
        indices.assign(m.indices.begin(), m.indices.end());
        meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(m.vertices.size()), const_cast<float*>(&m.vertices[0].x),
            static_cast<int>(sizeof(Vec3)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true, true);
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, groundShape.get());
        world->addRigidBody(ground.get());

        const btVector3 com(0, 0.5f, 0);
        chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.9f, 0) - com),
                                   &box);
        const float mass = 350.0f;
        btVector3 inertia;
        box.calculateLocalInertia(mass, inertia);
        chassis = std::make_unique<btRigidBody>(mass, nullptr, &chassisShape, inertia);
        chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0) + com));
        btVector3 inv = chassis->getInvInertiaDiagLocal();
        inv.setZ(0.0f);
        chassis->setInvInertiaDiagLocal(inv);
        chassis->updateInertiaTensor();
        chassis->setFlags(0); // no gyroscopic term with a zero roll inertia, as in our world
        chassis->setActivationState(DISABLE_DEACTIVATION);
        chassis->setDamping(0.0f, 0.5f);
        world->addRigidBody(chassis.get());

        raycaster = std::make_unique<btDefaultVehicleRaycaster>(world.get());
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 35000.0f / mass;
        tuning.m_suspensionDamping = 4000.0f / mass * 0.5f;
        tuning.m_suspensionCompression = 4000.0f / mass * 0.5f;
        tuning.m_maxSuspensionTravelCm = 20.0f;
        tuning.m_frictionSlip = 1.0f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (float z : {0.7f, -0.7f})
            vehicle->addWheel(btVector3(0, 0.4f, z) - com, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.2f,
                              0.3f, tuning, z > 0.0f);
        world->addAction(vehicle.get());
        for (int i = 0; i < 50; ++i)
            world->stepSimulation(kDt, 0, kDt);
        vehicle->applyEngineForce(800.0f, 1);
        vehicle->setSteeringValue(glm::radians(8.0f), 0);
    }

    ~BulletVehicleScene()
    {
        world->removeAction(vehicle.get());
        world->removeRigidBody(chassis.get());
        world->removeRigidBody(ground.get());
    }
};

void BM_BulletRaycastVehicleStep(benchmark::State& state)
{
    auto scene = std::make_unique<BulletVehicleScene>();
    int steps = 0;
    for (auto _ : state)
    {
        scene->world->stepSimulation(kDt, 0, kDt);
        if (++steps % 1500 == 0)
        {
            state.PauseTiming();
            scene = std::make_unique<BulletVehicleScene>();
            state.ResumeTiming();
        }
    }
    state.counters["height"] = scene->chassis->getWorldTransform().getOrigin().y() - 0.5f;
    state.counters["speed"] = scene->chassis->getLinearVelocity().length();
}
BENCHMARK(BM_BulletRaycastVehicleStep);

struct BoxesScene
{
    std::unique_ptr<PhysicsWorld> world;

    void Reset()
    {
        world = std::make_unique<PhysicsWorld>();
        AddGroundMesh(*world, Ground());
        for (int i = 0; i < 50; ++i)
        {
            BodyDesc d;
            d.mass = 10.0f;
            d.pose.position = Vec3(-4.0f + 2.0f * (i % 5), 1.0f + 1.2f * (i / 5), -4.0f + 0.3f * (i % 7));
            d.pose.rotation = glm::angleAxis(0.3f * i, glm::normalize(Vec3(1, 2, 3)));
            PhysicsBody* b = world->CreateBody(d);
            ColliderDesc c;
            c.size = Vec3(1.0f, 0.6f, 1.4f);
            world->CreateCollider(c, b, Pose{});
        }
    }
};

void BM_PhysicsFiftyBoxesStep(benchmark::State& state)
{
    BoxesScene scene;
    scene.Reset();
    int steps = 0;
    for (auto _ : state)
    {
        scene.world->Step(kDt);
        if (++steps % 300 == 0) // before the pile falls asleep
        {
            state.PauseTiming();
            scene.Reset();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PhysicsFiftyBoxesStep);

void BM_PhysicsThousandRaycasts(benchmark::State& state)
{
    BoxesScene scene;
    scene.Reset();
    Simulate(*scene.world, 1.0f);
    std::vector<Vec3> origins;
    uint32_t seed = 12345;
    const auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 1000; ++i)
        origins.push_back(
            Vec3((next() - 0.5f) * kCellsX * kCell * 0.9f, 5.0f, (next() - 0.5f) * kCellsZ * kCell * 0.9f));
    int hits = 0;
    for (auto _ : state)
    {
        for (const Vec3& o : origins)
        {
            PhysicsRayHit hit;
            hits += scene.world->Raycast(o, Vec3(0.05f, -1.0f, 0.02f), 20.0f, kAllLayers, hit) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PhysicsThousandRaycasts);

} // namespace
