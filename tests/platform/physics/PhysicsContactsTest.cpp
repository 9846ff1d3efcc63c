/*
 * Runs small scenes through PhysicsWorld and checks the contact events and resting places that
 * come out. Most event tests share one path: build colliders, call StepAndRecord, then count
 * matches in the Recorder. Events are copied after each step, and the exact counts hold only if
 * Events() lists just the latest step. The remaining tests look at final positions, log messages,
 * raycasts or a per-step position limit instead.
 */
#include "PhysicsRigs.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eng;
using namespace eng::testrigs;

namespace
{

struct Recorder
{
    std::vector<ContactEvent> all;
    void Take(const PhysicsWorld& world)
    {
        all.insert(all.end(), world.Events().begin(), world.Events().end());
    }
    // Matches the pair in either order, so a test need not know which collider the world stored as
    // a. Tests that care about the order read all directly.
    int Count(ContactEventType type, const PhysicsCollider* a, const PhysicsCollider* b) const
    {
        int n = 0;
        for (const ContactEvent& e : all)
            if (e.type == type && ((e.a == a && e.b == b) || (e.a == b && e.b == a))) ++n;
        return n;
    }
};

void StepAndRecord(PhysicsWorld& world, Recorder& rec, float seconds)
{
    // Rounds rather than truncates, so a quotient a hair under a whole number does not lose a
    // step: 0.5 s gives 25 steps of 0.02 s.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i)
    {
        world.Step(kDt);
        rec.Take(world);
    }
}

// The layer goes on both the body and its collider. The collider comes back through the out
// parameter because events name colliders, while the tests move and read the body.
PhysicsBody* Ball(PhysicsWorld& world, const Vec3& at, PhysicsCollider** collider, int layer = 0)
{
    BodyDesc d;
    d.pose.position = at;
    d.layer = layer;
    PhysicsBody* b = world.CreateBody(d);
    ColliderDesc c;
    c.shape = ColliderShape::Sphere;
    c.radius = 0.25f;
    c.layer = layer;
    *collider = world.CreateCollider(c, b, Pose{});
    return b;
}

PhysicsCollider* TriggerBox(PhysicsWorld& world, const Vec3& at, const Vec3& size, int layer = 9)
{
    ColliderDesc t;
    t.size = size;
    t.isTrigger = true;
    t.layer = layer;
    return world.CreateCollider(t, nullptr, Pose{at, Quat(1, 0, 0, 0)});
}

} // namespace

TEST(PhysicsContacts, FallingThroughATriggerEntersAndExitsOnceThenHitsTheGround)
{
    PhysicsWorld world;
    PhysicsCollider* ground = AddGroundBox(world);
    PhysicsCollider* trigger = TriggerBox(world, Vec3(0, 3, 0), Vec3(2, 1, 2));
    PhysicsCollider* ball = nullptr;
    PhysicsBody* body = Ball(world, Vec3(0, 6, 0), &ball);
    Recorder rec;
    // The fall to the ground takes about 1.1 s, so 3 s leaves time for a rebound or a repeated
    // enter to show up in the counts.
    StepAndRecord(world, rec, 3.0f);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerEnter, trigger, ball), 1);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerExit, trigger, ball), 1);
    ASSERT_EQ(rec.Count(ContactEventType::CollisionEnter, ball, ground), 1); // resting adds none
    // Either collider may be e.a, so sign turns the event to the ball's point of view. This pins
    // the convention: relativeVelocity is a's motion relative to b, and normal points toward a.
    for (const ContactEvent& e : rec.all)
        if (e.type == ContactEventType::CollisionEnter)
        {
            // Ball hits after a fall of about 5.75 m: about 10.6 m/s, downward relative to ground.
            const float sign = e.a == ball ? 1.0f : -1.0f;
            EXPECT_NEAR(sign * e.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 5.75f), 0.5f);
            EXPECT_GT(sign * e.normal.y, 0.9f); // from the ground toward the ball
        }
        else
            EXPECT_EQ(e.a, trigger); // the trigger comes first
    EXPECT_NEAR(body->Position().y, 0.25f, 0.02f);
}

TEST(PhysicsContacts, KinematicBodyMeetsStaticTriggerAndStaysInsideWhenFrozen)
{
    PhysicsWorld world;
    PhysicsCollider* trigger = TriggerBox(world, Vec3(0, 0, 5), Vec3(3, 3, 3));
    PhysicsCollider* ball = nullptr;
    PhysicsBody* body = Ball(world, Vec3(0, 0, 0), &ball);
    body->SetUseGravity(false);
    body->SetVelocity(Vec3(0, 0, 10));
    Recorder rec;
    // 25 steps at 10 m/s carry the ball about 5 m, to the middle of the trigger, which spans z =
    // 3.5 to 6.5.
    StepAndRecord(world, rec, 0.5f);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerEnter, trigger, ball), 1);
    body->SetKinematic(true); // the end point freezes the bike inside the trigger
    // Turning kinematic must not break the standing pair: a second enter or an exit here would
    // look to a listener like leaving and coming back.
    StepAndRecord(world, rec, 1.0f);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerEnter, trigger, ball), 1);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerExit, trigger, ball), 0);
    body->MovePosition(Vec3(0, 0, 20)); // leaving by a kinematic move
    StepAndRecord(world, rec, 0.1f);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerExit, trigger, ball), 1);
    body->MovePosition(Vec3(0, 0, 5)); // and back in
    StepAndRecord(world, rec, 0.1f);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerEnter, trigger, ball), 2);
}

TEST(PhysicsContacts, LayerMatrixDecidesWhatCollides)
{
    PhysicsWorld world;
    // Set as (10, 11) but queried below as (11, 10), so the matrix has to be symmetric. The rule
    // is in place before any collider exists.
    world.SetLayerCollision(10, 11, false);
    PhysicsCollider* ground = AddGroundBox(world);
    PhysicsCollider* floor = nullptr;
    {
        BodyDesc d;
        d.isKinematic = true;
        d.pose.position = Vec3(0, 1, 0);
        d.layer = 10;
        PhysicsBody* bike = world.CreateBody(d);
        ColliderDesc c;
        // The slab spans y = 0.9 to 1.1. If the layers did collide, the ball would come to rest
        // near y = 1.35 instead of 0.25.
        c.size = Vec3(4, 0.2f, 4);
        c.layer = 10;
        floor = world.CreateCollider(c, bike, Pose{});
    }
    PhysicsCollider* rider = nullptr;
    PhysicsBody* riderBody = Ball(world, Vec3(0, 3, 0), &rider, 11);
    Recorder rec;
    StepAndRecord(world, rec, 2.0f);
    EXPECT_EQ(rec.Count(ContactEventType::CollisionEnter, rider, floor), 0);
    EXPECT_EQ(rec.Count(ContactEventType::CollisionEnter, rider, ground), 1);
    EXPECT_NEAR(riderBody->Position().y, 0.25f, 0.02f); // fell through the bike onto the ground
    EXPECT_FALSE(world.LayersCollide(11, 10));
    EXPECT_EQ(world.LayerCollisionMask(10) & (1u << 11), 0u);
}

TEST(PhysicsContacts, SimultaneousImpactsComeInCreationOrder)
{
    // The second run repeats the scene in a fresh world, so an order that depended on something
    // like heap addresses could show up as a difference.
    for (int run = 0; run < 2; ++run)
    {
        PhysicsWorld world;
        PhysicsCollider* ground = AddGroundBox(world);
        std::vector<PhysicsCollider*> balls(4);
        // Created right to left, so positions do not hint at the order.
        for (int i = 0; i < 4; ++i)
            Ball(world, Vec3(6.0f - 3.0f * i, 2, 0), &balls[i]);
        Recorder rec;
        StepAndRecord(world, rec, 1.5f);
        std::vector<PhysicsCollider*> order;
        for (const ContactEvent& e : rec.all)
            if (e.type == ContactEventType::CollisionEnter) order.push_back(e.a == ground ? e.b : e.a);
        // Comparing whole vectors checks the count as well as the order: a missing or repeated
        // enter fails too.
        EXPECT_EQ(order, balls);
    }
}

TEST(PhysicsContacts, DisabledColliderLeavesSilentlyAndCompoundChildrenReportThemselves)
{
    PhysicsWorld world;
    PhysicsCollider* trigger = TriggerBox(world, Vec3(0, 0, 0), Vec3(4, 4, 4));
    BodyDesc d;
    d.useGravity = false;
    PhysicsBody* body = world.CreateBody(d);
    ColliderDesc c;
    c.size = Vec3(0.5f);
    PhysicsCollider* left = world.CreateCollider(c, body, Pose{Vec3(-1.0f, 0, 0), Quat(1, 0, 0, 0)});
    // This child spans x = 4.75 to 5.25, outside the trigger's edge at x = 2. An enter for it
    // would mean that events are reported for the whole body rather than per child.
    PhysicsCollider* far = world.CreateCollider(c, body, Pose{Vec3(5.0f, 0, 0), Quat(1, 0, 0, 0)});
    Recorder rec;
    StepAndRecord(world, rec, 0.1f);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerEnter, trigger, left), 1);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerEnter, trigger, far), 0);
    // Disabling drops the pair without an exit, and enabling makes a new enter. Code that balances
    // enters against exits must therefore handle a disabled collider itself.
    left->SetEnabled(false);
    StepAndRecord(world, rec, 0.1f);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerExit, trigger, left), 0);
    left->SetEnabled(true);
    StepAndRecord(world, rec, 0.1f);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerEnter, trigger, left), 2);
    // Changing the compound (a new child) keeps the standing pair: no exit, no new enter.
    world.CreateCollider(c, body, Pose{Vec3(0, 3.0f, 0), Quat(1, 0, 0, 0)});
    // The added child starts at y = 2.75, above the trigger's top at y = 2, so it cannot cause an
    // event of its own.
    StepAndRecord(world, rec, 0.1f);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerEnter, trigger, left), 2);
    EXPECT_EQ(rec.Count(ContactEventType::TriggerExit, trigger, left), 0);
}

TEST(PhysicsContacts, NoTunnellingAfterATwentyMetreDropOntoAMesh)
{
    PhysicsWorld world;
    AddGroundMesh(world, GridMesh(10, 10, 2.0f));
    std::vector<PhysicsBody*> bodies;
    for (int i = 0; i < 3; ++i)
    {
        BodyDesc d;
        // After 20 m a body falls at nearly 20 m/s, about 0.4 m per step. That is twice the size
        // of the box and the sphere, so checking overlaps only at step ends could miss the
        // surface.
        d.pose.position = Vec3(-4.0f + 4.0f * i, 20.0f, 0);
        PhysicsBody* b = world.CreateBody(d);
        ColliderDesc c;
        c.shape = i == 0 ? ColliderShape::Box : i == 1 ? ColliderShape::Sphere : ColliderShape::Capsule;
        c.size = Vec3(0.2f);
        c.radius = 0.1f;
        c.height = 0.5f;
        world.CreateCollider(c, b, Pose{});
        bodies.push_back(b);
    }
    Simulate(world, 4.0f);
    for (const PhysicsBody* b : bodies)
    {
        // The mesh lies flat at y = 0, so a centre below it means the body went through. The upper
        // bound leaves room for a capsule standing upright, with its centre at 0.25.
        EXPECT_GT(b->Position().y, 0.0f);
        EXPECT_LT(b->Position().y, 0.5f);
    }
}

TEST(PhysicsContacts, BadMeshDataIsReportedAndDropped)
{
    PhysicsWorld world;
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {Vec3(-5, 0, -5), Vec3(-5, 0, 5), Vec3(5, 0, 5), Vec3(5, 0, -5)};
    // One good triangle, one whose index 99 is beyond the four vertices, and a lone trailing index
    // that makes no triangle.
    mesh->indices = {0, 1, 2, 0, 2, 99, 0};
    // Taken before the mesh is added, so that the searches below do not match messages logged by
    // earlier tests.
    const uint64_t mark = Log::LastNumber();
    AddGroundMesh(world, mesh);
    EXPECT_TRUE(Log::Contains("out-of-range", mark));
    PhysicsRayHit hit;
    EXPECT_TRUE(world.Raycast(Vec3(-2, 1, 2), Vec3(0, -1, 0), 5.0f, kAllLayers, hit)); // the good one
    // This point lies in the other half of the square, which the dropped triangle would have
    // covered.
    EXPECT_FALSE(world.Raycast(Vec3(2, 1, -2), Vec3(0, -1, 0), 5.0f, kAllLayers, hit));
    auto empty = std::make_shared<TriangleMesh>();
    AddGroundMesh(world, empty);
    EXPECT_TRUE(Log::Contains("no valid triangles", mark));
}

TEST(PhysicsContacts, BikeAtAnySpeedStopsAtAThinWall)
{
    // From riding speed to beyond the fastest bike's top speed (about 89 m/s), square on and at
    // an angle; the wall is 0.2 m thick.
    struct Case
    {
        float speed;
        float yawDegrees;
    };
    for (const Case c : {Case{15.0f, 0.0f}, Case{35.0f, 0.0f}, Case{60.0f, 0.0f}, Case{90.0f, 0.0f},
                         Case{90.0f, 30.0f}, Case{120.0f, 0.0f}})
    {
        PhysicsWorld world;
        AddGroundBox(world, 300.0f);
        ColliderDesc wall;
        // The near face is at z = 39.9. At 120 m/s the bike moves 2.4 m per step, twelve times the
        // wall's thickness. The 200 m width also catches the 30° case, which drifts about 23 m
        // sideways on the way.
        wall.size = Vec3(200.0f, 3.0f, 0.2f);
        world.CreateCollider(wall, nullptr, Pose{Vec3(0.0f, 1.5f, 40.0f), Quat(1, 0, 0, 0)});
        const WheeledRig rig = AddBike(world, Vec3(0.0f, 0.0f, 0.0f));
        // Lets the suspension settle before the launch, so that the run does not start with a
        // bounce.
        Simulate(world, 0.5f);
        const Quat yaw = glm::angleAxis(glm::radians(c.yawDegrees), Vec3(0, 1, 0));
        rig.body->SetRotation(yaw);
        rig.body->SetVelocity(yaw * Vec3(0.0f, 0.0f, c.speed));
        for (PhysicsWheel* w : rig.wheels)
            w->SetSpinVelocity(c.speed / w->settings.radius); // rolling, not skidding
        // 150 steps are 3 s, enough for the slowest case: at 15 m/s the bike's nose needs about
        // 2.6 s to reach the wall.
        for (int i = 0; i < 150; ++i)
        {
            world.Step(kDt);
            // Checked at every step, so a bike that gets through and is pushed back later still
            // fails.
            ASSERT_LT(rig.body->WorldCenterOfMass().z, 39.9f)
                << c.speed << " m/s at " << c.yawDegrees << "°, step " << i;
        }
    }
}
