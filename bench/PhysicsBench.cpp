// Physics costs on one shared ground of 10 000 triangles: a fixed step of a two-wheeled body on
// our wheels and on Bullet's raycast vehicle (riding alike), 50 dynamic boxes, and 1000 ray casts.

#include "../tests/platform/physics/PhysicsRigs.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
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

// The two wheel benchmarks ride alike: the same 350 kg box with its centre of mass 0.5 m up, wheels
// of 0.3 m 1.4 m apart, 0.2 m of travel on a 35 000 N/m spring that is slack at full extension and
// a 4000 N·s/m damper, the same angular drag, the same 5° of steering on the same ground, and the
// same speed profile: a drive force that follows 2.5 m/s² up to 20 m/s, then holds it. Each reports
// its mean ride height (mount to ground along the suspension) and mean speed over the timed steps.
constexpr float kBenchMass = 350.0f;
constexpr float kWheelRadius = 0.3f;
constexpr float kTravel = 0.2f;
constexpr float kSpring = 35000.0f;
constexpr float kDamper = 4000.0f;
constexpr float kAngularDrag = 10.0f;
constexpr float kSteerDegrees = 5.0f;
const Vec3 kStart{-150.0f, 0.1f, 0.0f}; // the circle the steering rides stays on the ground
constexpr float kCruiseSpeed = 20.0f;   // m/s
constexpr float kAcceleration = 2.5f;   // m/s²
constexpr float kMaxDrive = 2000.0f;    // N
constexpr int kStepsPerRide = 1500;     // 30 s, then the ride starts again outside the timing

// The drive force both rigs get at the given time into the ride and forward speed.
float DriveForce(int step, float speed)
{
    const float target = std::min(kCruiseSpeed, kAcceleration * kDt * static_cast<float>(step));
    return std::clamp(2.0f * kBenchMass * (target - speed), -kMaxDrive, kMaxDrive);
}

struct RideMeans
{
    double height = 0.0;
    double speed = 0.0;
    int64_t samples = 0;

    void Add(double rideHeight, double bodySpeed)
    {
        height += rideHeight;
        speed += bodySpeed;
        ++samples;
    }
    void Report(benchmark::State& state) const
    {
        state.counters["ride_height"] = samples ? height / static_cast<double>(samples) : 0.0;
        state.counters["speed"] = samples ? speed / static_cast<double>(samples) : 0.0;
    }
};

struct WheelColliderScene
{
    std::unique_ptr<PhysicsWorld> world;
    PhysicsBody* body = nullptr;
    PhysicsWheel* wheels[2] = {nullptr, nullptr}; // front, rear
    int step = 0;

    void Reset()
    {
        world = std::make_unique<PhysicsWorld>();
        AddGroundMesh(*world, Ground());
        BodyDesc b;
        b.mass = kBenchMass;
        b.angularDrag = kAngularDrag;
        b.pose.position = kStart;
        body = world->CreateBody(b);
        ColliderDesc box;
        box.size = Vec3(0.5f, 0.8f, 1.8f);
        world->CreateCollider(box, body, Pose{Vec3(0.0f, 0.9f, 0.0f), Quat(1, 0, 0, 0)});
        body->SetCenterOfMass(Vec3(0.0f, 0.5f, 0.0f));
        body->SetFreezeRoll(true);
        WheelSettings s;
        s.radius = kWheelRadius;
        s.mass = 0.0f; // Bullet's vehicle has no unsprung weight on its tyres
        s.suspensionDistance = kTravel;
        s.spring = kSpring;
        s.damper = kDamper;
        s.targetPosition = 0.0f; // slack at full extension, as Bullet's spring at its rest length
        for (int i = 0; i < 2; ++i)
            wheels[i] =
                world->CreateWheel(body, s, Pose{Vec3(0.0f, 0.5f, i == 0 ? 0.7f : -0.7f), Quat(1, 0, 0, 0)});
        wheels[0]->steerAngle = kSteerDegrees;
        step = 0;
    }

    void Step()
    {
        wheels[1]->motorTorque = DriveForce(step++, ForwardSpeed(*body)) * kWheelRadius;
        world->Step(kDt);
    }

    double RideHeight() const
    {
        return 0.5 * (wheels[0]->Extension() + wheels[1]->Extension()) + kWheelRadius;
    }
};

void RideWheelCollider(benchmark::State& state, bool contactCache)
{
    WheelColliderScene scene;
    scene.Reset();
    scene.world->SetWheelContactCache(contactCache);
    RideMeans means;
    for (auto _ : state)
    {
        scene.Step();
        means.Add(scene.RideHeight(), glm::length(scene.body->Velocity()));
        if (scene.step == kStepsPerRide)
        {
            state.PauseTiming();
            scene.Reset();
            scene.world->SetWheelContactCache(contactCache);
            state.ResumeTiming();
        }
    }
    means.Report(state);
}

void BM_WheelColliderBikeStep(benchmark::State& state)
{
    RideWheelCollider(state, true);
}
BENCHMARK(BM_WheelColliderBikeStep);

// The same ride with every wheel ray walking the ground's whole triangle tree.
void BM_WheelColliderBikeStepUncached(benchmark::State& state)
{
    RideWheelCollider(state, false);
}
BENCHMARK(BM_WheelColliderBikeStepUncached);

// Bullet's default vehicle ray caster, except that it skips the chassis, as our wheels skip their
// own body; the default one tests every ray against the chassis too, which would bill Bullet for
// work ours does not do.
struct ChassisSkippingRaycaster : btVehicleRaycaster
{
    btDynamicsWorld* world = nullptr;
    const btCollisionObject* chassis = nullptr;

    struct Closest : btCollisionWorld::ClosestRayResultCallback
    {
        const btCollisionObject* skip = nullptr;
        Closest(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            return proxy->m_clientObject != skip && ClosestRayResultCallback::needsCollision(proxy);
        }
    };

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override
    {
        Closest cb(from, to);
        cb.skip = chassis;
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }
};

// The same rig on Bullet's own raycast vehicle; the roll freeze and the angular drag are done as
// our world does them.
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
    ChassisSkippingRaycaster raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    int step = 0;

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
        groundShape->setMargin(0.02f);
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, groundShape.get());
        world->addRigidBody(ground.get());

        const btVector3 com(0, 0.5f, 0);
        chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.9f, 0) - com),
                                   &box);
        btVector3 inertia;
        box.calculateLocalInertia(kBenchMass, inertia);
        chassis = std::make_unique<btRigidBody>(kBenchMass, nullptr, &chassisShape, inertia);
        chassis->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(kStart.x, kStart.y, kStart.z) + com));
        btVector3 inv = chassis->getInvInertiaDiagLocal();
        inv.setZ(0.0f);
        chassis->setInvInertiaDiagLocal(inv);
        chassis->updateInertiaTensor();
        chassis->setFlags(0); // no gyroscopic term with a zero roll inertia, as in our world
        chassis->setActivationState(DISABLE_DEACTIVATION);
        chassis->setDamping(0.0f, 0.0f);
        world->addRigidBody(chassis.get());

        raycaster.world = world.get();
        raycaster.chassis = chassis.get();
        btRaycastVehicle::btVehicleTuning tuning;
        // Bullet scales its suspension constants by the chassis mass.
        tuning.m_suspensionStiffness = kSpring / kBenchMass;
        tuning.m_suspensionDamping = kDamper / kBenchMass;
        tuning.m_suspensionCompression = kDamper / kBenchMass;
        tuning.m_maxSuspensionTravelCm = kTravel * 100.0f;
        tuning.m_maxSuspensionForce = 1e9f; // ours has no cap
        tuning.m_frictionSlip = 1.0f;       // the peak of our default friction curves
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        for (float z : {0.7f, -0.7f})
            vehicle->addWheel(btVector3(0, 0.5f, z) - com, btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel,
                              kWheelRadius, tuning, z > 0.0f);
        world->addAction(vehicle.get());
        vehicle->setSteeringValue(glm::radians(kSteerDegrees), 0);
    }

    ~BulletVehicleScene()
    {
        world->removeAction(vehicle.get());
        world->removeRigidBody(chassis.get());
        world->removeRigidBody(ground.get());
    }

    void Step()
    {
        chassis->setAngularVelocity(chassis->getAngularVelocity() / (1.0f + kAngularDrag * kDt));
        const btVector3 forward = chassis->getWorldTransform().getBasis().getColumn(2);
        vehicle->applyEngineForce(DriveForce(step++, chassis->getLinearVelocity().dot(forward)), 1);
        world->stepSimulation(kDt, 0, kDt);
    }

    double RideHeight() const
    {
        return 0.5 * (vehicle->getWheelInfo(0).m_raycastInfo.m_suspensionLength +
                      vehicle->getWheelInfo(1).m_raycastInfo.m_suspensionLength) +
               kWheelRadius;
    }
};

void BM_BulletRaycastVehicleStep(benchmark::State& state)
{
    auto scene = std::make_unique<BulletVehicleScene>();
    RideMeans means;
    for (auto _ : state)
    {
        scene->Step();
        means.Add(scene->RideHeight(), scene->chassis->getLinearVelocity().length());
        if (scene->step == kStepsPerRide)
        {
            state.PauseTiming();
            scene = std::make_unique<BulletVehicleScene>();
            state.ResumeTiming();
        }
    }
    means.Report(state);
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
