#pragma once

// Small scenes shared by the physics tests and benchmarks: grounds and wheeled bodies.

#include "platform/physics/PhysicsWorld.h"

#include <cmath>
#include <memory>
#include <vector>

namespace eng::testrigs
{

constexpr float kDt = 0.02f;

// A flat static box whose top face is at y = 0.
inline PhysicsCollider* AddGroundBox(PhysicsWorld& world, float halfSize = 200.0f, int layer = 0)
{
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.size = Vec3(2.0f * halfSize, 2.0f, 2.0f * halfSize);
    d.layer = layer;
    return world.CreateCollider(d, nullptr, Pose{Vec3(0.0f, -1.0f, 0.0f), Quat(1, 0, 0, 0)});
}

// A grid of cellsX × cellsZ quads (two triangles each) centred on the origin at y = 0, with an
// optional gentle swell of the given amplitude.
inline std::shared_ptr<TriangleMesh> GridMesh(int cellsX, int cellsZ, float cell, float swell = 0.0f)
{
    auto mesh = std::make_shared<TriangleMesh>();
    const float x0 = -0.5f * cellsX * cell;
    const float z0 = -0.5f * cellsZ * cell;
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i)
        {
            const float x = x0 + i * cell;
            const float z = z0 + j * cell;
            const float y = swell * std::sin(x * 0.21f) * std::cos(z * 0.17f);
            mesh->vertices.push_back(Vec3(x, y, z));
        }
    const auto at = [cellsX](int i, int j) { return static_cast<uint32_t>(j * (cellsX + 1) + i); };
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i)
        {
            // Counter-clockwise seen from above in our left-handed axes does not matter to
            // Bullet: triangle meshes collide on both faces.
            mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    return mesh;
}

inline PhysicsCollider* AddGroundMesh(PhysicsWorld& world, std::shared_ptr<TriangleMesh> mesh, int layer = 0)
{
    ColliderDesc d;
    d.shape = ColliderShape::Mesh;
    d.mesh = std::move(mesh);
    d.layer = layer;
    return world.CreateCollider(d, nullptr, Pose{});
}

// The bike's default wheel tuning.
inline WheelSettings BikeWheelSettings()
{
    WheelSettings s;
    s.radius = 0.3f;
    s.mass = 1000.0f;
    s.suspensionDistance = 0.2f;
    s.spring = 35000.0f;
    s.damper = 4000.0f;
    s.forwardFriction = FrictionCurve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    s.sidewaysFriction = FrictionCurve{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    return s;
}

struct WheeledRig
{
    PhysicsBody* body = nullptr;
    std::vector<PhysicsWheel*> wheels; // two-wheeled: [0] front, [1] rear
};

// A two-wheeled body: a 0.5 × 0.8 × 1.8 m box with wheels 1.4 m apart on its centre plane, the
// roll freeze on, standing with its wheels just touching ground at y = groundY.
inline WheeledRig AddBike(PhysicsWorld& world, const Vec3& at, float mass = 350.0f)
{
    WheeledRig rig;
    BodyDesc b;
    b.mass = mass;
    b.pose.position = at;
    b.angularDrag = 0.0f;
    b.layer = 10;
    rig.body = world.CreateBody(b);
    ColliderDesc box;
    box.size = Vec3(0.5f, 0.8f, 1.8f);
    box.layer = 10;
    world.CreateCollider(box, rig.body, Pose{Vec3(0.0f, 0.9f, 0.0f), Quat(1, 0, 0, 0)});
    rig.body->SetCenterOfMass(Vec3(0.0f, 0.5f, 0.0f));
    rig.body->SetFreezeRoll(true);
    const WheelSettings s = BikeWheelSettings();
    // Mount so that at the target position the wheel centre sits one radius above the ground.
    const float mountY = s.radius + s.suspensionDistance * (1.0f - s.targetPosition);
    for (float z : {0.7f, -0.7f})
    {
        PhysicsWheel* w = world.CreateWheel(rig.body, s, Pose{Vec3(0.0f, mountY, z), Quat(1, 0, 0, 0)});
        w->SetLayer(10);
        rig.wheels.push_back(w);
    }
    return rig;
}

// A four-wheeled box (1.6 × 0.6 × 3.0 m) with its wheels at the corners.
inline WheeledRig AddCar(PhysicsWorld& world, const Vec3& at, float mass, const WheelSettings& s)
{
    WheeledRig rig;
    BodyDesc b;
    b.mass = mass;
    b.pose.position = at;
    rig.body = world.CreateBody(b);
    ColliderDesc box;
    box.size = Vec3(1.6f, 0.6f, 3.0f);
    world.CreateCollider(box, rig.body, Pose{Vec3(0.0f, 0.8f, 0.0f), Quat(1, 0, 0, 0)});
    const float mountY = s.radius + s.suspensionDistance * (1.0f - s.targetPosition);
    for (float z : {1.2f, -1.2f})
        for (float x : {-0.7f, 0.7f})
            rig.wheels.push_back(world.CreateWheel(rig.body, s, Pose{Vec3(x, mountY, z), Quat(1, 0, 0, 0)}));
    return rig;
}

inline void Simulate(PhysicsWorld& world, float seconds)
{
    const int steps = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < steps; ++i)
        world.Step(kDt);
}

inline float ForwardSpeed(const PhysicsBody& body)
{
    return glm::dot(body.Velocity(), body.Rotation() * Vec3(0.0f, 0.0f, 1.0f));
}

// Appends this step's state to `trace`: each body's position, velocities and rotation, then each
// contact event; two runs whose traces match byte for byte stepped alike.
inline void AppendStepTrace(const PhysicsWorld& world, std::vector<float>& trace)
{
    const auto put = [&trace](const Vec3& v) { trace.insert(trace.end(), {v.x, v.y, v.z}); };
    for (const auto& b : world.Bodies())
    {
        put(b->Position());
        put(b->Velocity());
        put(b->AngularVelocity());
        const Quat q = b->Rotation();
        trace.insert(trace.end(), {q.x, q.y, q.z, q.w});
    }
    for (const ContactEvent& e : world.Events())
        trace.insert(trace.end(), {static_cast<float>(e.type), static_cast<float>(e.a->Id()),
                                   static_cast<float>(e.b->Id())});
}

} // namespace eng::testrigs
