/*
 * Casts rays into small scenes and checks which collider is hit, where, and what the layer mask,
 * trigger flag and ignored body leave out. No test here steps the world, so queries must see
 * colliders as soon as they are created and bodies as soon as they are moved. Expected distances
 * follow from box faces: centre minus half the size.
 */
#include "PhysicsRigs.h"

#include <gtest/gtest.h>

using namespace eng;
using namespace eng::testrigs;

namespace
{

PhysicsCollider* StaticBox(PhysicsWorld& world, const Vec3& at, const Vec3& size, int layer,
                           bool trigger = false)
{
    ColliderDesc d;
    d.size = size;
    d.layer = layer;
    d.isTrigger = trigger;
    return world.CreateCollider(d, nullptr, Pose{at, Quat(1, 0, 0, 0)});
}

constexpr uint32_t Bit(int layer)
{
    return 1u << layer;
}

} // namespace

TEST(PhysicsRaycast, LayerMasksAndTriggers)
{
    PhysicsWorld world;
    // Along +Z the near faces are at 1.5 (trigger), 4.5 (wall) and 8.5 (ground). Each case removes
    // some of them, and the nearest one left must win.
    PhysicsCollider* trigger = StaticBox(world, Vec3(0, 0, 2), Vec3(1), 9, true);
    PhysicsCollider* wall = StaticBox(world, Vec3(0, 0, 5), Vec3(2, 2, 1), 8);
    PhysicsCollider* ground = StaticBox(world, Vec3(0, 0, 9), Vec3(2, 2, 1), 0);
    struct Case
    {
        uint32_t mask;
        bool hitTriggers;
        PhysicsCollider* expected;
        float distance;
    };
    for (const Case c : {Case{kAllLayers, true, trigger, 1.5f}, Case{Bit(8) | Bit(9), true, trigger, 1.5f},
                         Case{Bit(8), true, wall, 4.5f}, Case{kAllLayers, false, wall, 4.5f},
                         Case{Bit(0), true, ground, 8.5f}, Case{Bit(5), true, nullptr, 0.0f}})
    {
        RaycastFilter f;
        f.layerMask = c.mask;
        f.hitTriggers = c.hitTriggers;
        PhysicsRayHit hit;
        // Distance is in world units, not multiples of the direction: with a length of 3, an
        // unscaled result for the trigger would be 0.5 instead of 1.5.
        const bool got = world.Raycast(Vec3(0), Vec3(0, 0, 3), 100.0f, f, hit); // direction need not be unit
        ASSERT_EQ(got, c.expected != nullptr) << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
        // Static colliders have no body, so callers must check hit.body before using it.
        EXPECT_EQ(hit.body, nullptr);
    }
    PhysicsRayHit hit;
    // The wall's face is at 4.5, beyond the 4.0 limit.
    EXPECT_FALSE(world.Raycast(Vec3(0), Vec3(0, 0, 1), 4.0f, Bit(8), hit)); // too short
    // A zero direction cannot be normalized and must count as a miss.
    EXPECT_FALSE(world.Raycast(Vec3(0), Vec3(0.0f), 100.0f, kAllLayers, hit));
}

TEST(PhysicsRaycast, ARayStartingInsideAColliderPassesThroughIt)
{
    PhysicsWorld world;
    StaticBox(world, Vec3(0), Vec3(2), 8);
    PhysicsCollider* behind = StaticBox(world, Vec3(0, 0, 4), Vec3(2), 8);
    ColliderDesc s;
    s.shape = ColliderShape::Sphere;
    s.radius = 1.0f;
    world.CreateCollider(s, nullptr, Pose{Vec3(0, 0, -4), Quat(1, 0, 0, 0)});
    PhysicsRayHit hit;
    // The origin is inside the first box, which spans -1 to 1. Neither its inside nor its far face
    // counts, so the hit is the second box's face at z = 3.
    ASSERT_TRUE(world.Raycast(Vec3(0.2f, 0.1f, 0), Vec3(0, 0, 1), 100.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider, behind);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_FALSE(world.Raycast(Vec3(0, 0, -4), Vec3(0, 0, -1), 100.0f, kAllLayers, hit)); // inside the sphere
}

TEST(PhysicsRaycast, CompoundChildrenAreHitOneByOneAndAnIgnoredBodyIsSkipped)
{
    PhysicsWorld world;
    AddGroundBox(world);
    BodyDesc d;
    d.useGravity = false;
    d.pose.position = Vec3(0, 2, 0);
    d.pose.rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
    PhysicsBody* body = world.CreateBody(d);
    ColliderDesc c;
    // Each child reaches 0.25 above its centre, so with the body at y = 2 a downward ray meets it
    // at 2.25.
    c.size = Vec3(0.5f);
    c.layer = 10;
    PhysicsCollider* front = world.CreateCollider(c, body, Pose{Vec3(0, 0, 1.0f), Quat(1, 0, 0, 0)});
    c.layer = 11;
    PhysicsCollider* back = world.CreateCollider(c, body, Pose{Vec3(0, 0, -1.0f), Quat(1, 0, 0, 0)});
    PhysicsRayHit hit;
    // The body's +Z is world +X after the yaw.
    ASSERT_TRUE(world.Raycast(Vec3(1.0f, 10, 0), Vec3(0, -1, 0), 20.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider, front);
    EXPECT_EQ(hit.body, body);
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
    ASSERT_TRUE(world.Raycast(Vec3(-1.0f, 10, 0), Vec3(0, -1, 0), 20.0f, kAllLayers, hit));
    EXPECT_EQ(hit.collider, back);
    ASSERT_TRUE(world.Raycast(Vec3(-1.0f, 10, 0), Vec3(0, -1, 0), 20.0f, ~(1u << 11), hit));
    EXPECT_EQ(hit.body, nullptr); // the layer-11 child is masked, the ground below is hit
    RaycastFilter f;
    // Unlike the mask, which hid one child, this skips the whole body, whatever layers its
    // children are on.
    f.ignoreBody = body;
    ASSERT_TRUE(world.Raycast(Vec3(1.0f, 10, 0), Vec3(0, -1, 0), 20.0f, f, hit));
    EXPECT_EQ(hit.body, nullptr);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // Moving the body moves its children for queries at once.
    body->SetPosition(Vec3(0, 5, 0));
    ASSERT_TRUE(world.Raycast(Vec3(1.0f, 10, 0), Vec3(0, -1, 0), 20.0f, kAllLayers, hit));
    EXPECT_NEAR(hit.point.y, 5.25f, 1e-3f);
}

TEST(PhysicsRaycast, HitsATriangleMeshFromAbove)
{
    PhysicsWorld world;
    AddGroundMesh(world, GridMesh(50, 50, 2.0f, 0.5f));
    PhysicsRayHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(3.3f, 10, -7.1f), Vec3(0, -1, 0), 20.0f, kAllLayers, hit));
    // The swell formula and its constants repeat those in GridMesh and must change with them. The
    // tolerance is needed because flat triangles only approximate the curve between vertices 2 m
    // apart.
    EXPECT_NEAR(hit.point.y, 0.5f * std::sin(3.3f * 0.21f) * std::cos(-7.1f * 0.17f), 0.05f);
    // The swell is gentle, so the normal is close to straight up. A normal facing down through the
    // mesh would fail here.
    EXPECT_GT(hit.normal.y, 0.8f);
}
