#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

#include "../engine/EngineTestSupport.h"
#include "PhysicsRigs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace
{

// Writes every physics callback it hears as "<object>:<Callback>:<other object>".
class ContactLog : public Behaviour
{
public:
    explicit ContactLog(std::vector<std::string>* log) : mLog(log) {}
    void OnTriggerEnter(Collider* other) override { Note("TriggerEnter", other->gameObject()); }
    void OnTriggerExit(Collider* other) override { Note("TriggerExit", other->gameObject()); }
    void OnCollisionEnter(const Collision& c) override
    {
        Note("CollisionEnter", c.gameObject);
        lastImpactSpeed = -c.relativeVelocity.y;
    }
    float lastImpactSpeed = 0.0f;

private:
    void Note(const char* what, GameObject* other)
    {
        mLog->push_back(gameObject()->name() + ":" + what + ":" + other->name());
    }
    std::vector<std::string>* mLog;
};

GameObject* StaticBox(const std::string& name, const Vec3& at, const Vec3& size, int layer = 0)
{
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->SetLayer(layer);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

void Frames(Runtime& runtime, float seconds)
{
    runtime.StepFrames(static_cast<int>(std::lround(seconds / 0.02f)), 0.02f);
}

// Where a ray along +z from z = -20 meets something after a short run of frames; -1000 when it
// meets nothing.
float WallHitZ(Runtime& runtime)
{
    Frames(runtime, 0.04f);
    RaycastHit hit;
    return Physics::Raycast(Vec3(0.0f, 0.0f, -20.0f), Vec3(0.0f, 0.0f, 1.0f), hit, 100.0f) ? hit.point.z
                                                                                           : -1000.0f;
}

// A static wall 5 m ahead under a "Holder" object, for moving it by itself or by its parent.
struct HeldWall
{
    Runtime runtime;
    GameObject* holder = GameObject::Create("Holder");
    GameObject* wall = StaticBox("Wall", Vec3(0.0f, 0.0f, 5.0f), Vec3(2.0f, 2.0f, 0.2f));
    HeldWall() { wall->transform()->SetParent(holder->transform()); }
};

} // namespace

TEST(PhysicsComponents, BodiesAndTransformsStayInStepBothWays)
{
    GameObject* crate = nullptr;
    enginetest::RuntimeFixture f(
        [&](SceneBuild&)
        {
            StaticBox("Ground", Vec3(0, -1, 0), Vec3(100, 2, 100));
            crate = GameObject::Create("Crate");
            crate->transform()->SetPosition(Vec3(0, 3, 0));
            crate->AddComponent<Rigidbody>();
            crate->AddComponent<BoxCollider>();
        });
    Rigidbody* rb = crate->GetComponent<Rigidbody>();
    Frames(f.runtime, 2.0f);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f); // the body moved the transform
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
    // A script moves the transform: the body follows at the next fixed step.
    crate->transform()->SetPosition(Vec3(5, 0.5f, 0));
    Frames(f.runtime, 0.02f);
    EXPECT_NEAR(rb->position().x, 5.0f, 2e-3f);
    EXPECT_NEAR(crate->transform()->position().x, rb->position().x, 1e-5f);
    // Kinematic: the step no longer moves it.
    rb->SetIsKinematic(true);
    crate->transform()->SetPosition(Vec3(5, 4, 0));
    Frames(f.runtime, 1.0f);
    EXPECT_NEAR(crate->transform()->position().y, 4.0f, 1e-5f);
}

TEST(PhysicsComponents, AKinematicChildBodyFollowsItsMovingParentWithinTheSameStep)
{
    // A seated rider's bone bodies are kinematic children of the moving bike: after each step
    // the bodies sit where the bike's new pose puts them, not where it was a step before. A
    // kinematic body moved by MovePosition still carries its transform along.
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* mover = nullptr;
    enginetest::RuntimeFixture f(
        [&](SceneBuild&)
        {
            parent = GameObject::Create("Parent");
            auto* body = parent->AddComponent<Rigidbody>();
            body->SetUseGravity(false);
            body->SetDrag(0.0f);
            parent->AddComponent<BoxCollider>();
            child = GameObject::Create("Child", parent->transform());
            child->transform()->SetLocalPosition(Vec3(0, 2, 0));
            child->AddComponent<Rigidbody>()->SetIsKinematic(true);
            child->AddComponent<SphereCollider>();
            mover = GameObject::Create("Mover");
            mover->transform()->SetPosition(Vec3(10, 0, 0));
            mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
            mover->AddComponent<BoxCollider>();
        });
    Rigidbody* parentBody = parent->GetComponent<Rigidbody>();
    Rigidbody* childBody = child->GetComponent<Rigidbody>();
    parentBody->SetVelocity(Vec3(0, 0, 10));
    for (int step = 0; step < 5; ++step)
    {
        mover->GetComponent<Rigidbody>()->MovePosition(Vec3(10, 0, 0.5f * static_cast<float>(step + 1)));
        Frames(f.runtime, 0.02f);
        const Vec3 expected = parentBody->position() + Vec3(0, 2, 0);
        EXPECT_LT(glm::length(childBody->position() - expected), 1e-4f) << "step " << step;
        EXPECT_LT(glm::length(child->transform()->position() - expected), 1e-4f) << "step " << step;
        EXPECT_NEAR(mover->transform()->position().z, 0.5f * static_cast<float>(step + 1), 1e-5f);
    }
    EXPECT_GT(parentBody->position().z, 0.9f);
    // A ray finds the child body where the parent has taken it.
    RaycastHit hit;
    const Vec3 at = parentBody->position() + Vec3(0, 2, 0);
    ASSERT_TRUE(Physics::Raycast(at + Vec3(-3, 0, 0), Vec3(1, 0, 0), hit, 5.0f));
    EXPECT_EQ(hit.collider->gameObject(), child);
}

TEST(PhysicsComponents, ChildCollidersJoinTheAncestorBodyAndRaysReportTheChild)
{
    GameObject* bike = nullptr;
    GameObject* seat = nullptr;
    enginetest::RuntimeFixture f(
        [&](SceneBuild&)
        {
            bike = GameObject::Create("Bike");
            bike->transform()->SetPosition(Vec3(0, 2, 0));
            bike->AddComponent<Rigidbody>()->SetUseGravity(false);
            bike->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f, 0.5f, 2.0f));
            seat = GameObject::Create("Seat", bike->transform());
            seat->transform()->SetLocalPosition(Vec3(0, 1, 0));
            seat->AddComponent<SphereCollider>()->SetRadius(0.25f);
        });
    Rigidbody* rb = bike->GetComponent<Rigidbody>();
    ASSERT_NE(rb->body(), nullptr);
    EXPECT_EQ(rb->body()->SolidColliders().size(), 2u);
    EXPECT_EQ(seat->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_EQ(hit.collider, seat->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.root, bike);
    EXPECT_NEAR(hit.point.y, 3.25f, 1e-3f);
    // The body carries its child along.
    rb->SetVelocity(Vec3(1, 0, 0));
    Frames(f.runtime, 1.0f);
    EXPECT_NEAR(seat->transform()->position().x, 1.0f, 0.02f);
    // Disabling the child collider takes it out; deactivating the body's object takes all.
    seat->GetComponent<SphereCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(seat->transform()->position() + Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_EQ(hit.collider, bike->GetComponent<BoxCollider>());
    seat->GetComponent<SphereCollider>()->SetEnabled(true);
    EXPECT_EQ(rb->body()->SolidColliders().size(), 2u);
    bike->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(1, 10, 0), Vec3(0, -1, 0), hit, 20.0f));
    bike->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(seat->transform()->position() + Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 20.0f));
}

TEST(PhysicsComponents, EventsReachTheColliderObjectAndItsBodyObject)
{
    std::vector<std::string> log;
    GameObject* bike = nullptr;
    enginetest::RuntimeFixture f(
        [&](SceneBuild&)
        {
            GameObject* ground = StaticBox("Ground", Vec3(0, -1, 0), Vec3(100, 2, 100));
            ground->AddComponent<ContactLog>(&log);
            GameObject* end = StaticBox("EndPoint", Vec3(0, 3, 0), Vec3(4, 1, 4), 9);
            end->GetComponent<BoxCollider>()->SetIsTrigger(true);
            end->AddComponent<ContactLog>(&log);
            bike = GameObject::Create("Bike");
            bike->transform()->SetPosition(Vec3(0, 6, 0));
            bike->AddComponent<Rigidbody>();
            bike->AddComponent<ContactLog>(&log);
            GameObject* body = GameObject::Create("Frame", bike->transform());
            body->AddComponent<BoxCollider>();
            body->AddComponent<ContactLog>(&log);
        });
    Frames(f.runtime, 3.0f);
    const std::vector<std::string> expected = {
        "EndPoint:TriggerEnter:Frame", "Frame:TriggerEnter:EndPoint", "Bike:TriggerEnter:EndPoint",
        "EndPoint:TriggerExit:Frame",  "Frame:TriggerExit:EndPoint",  "Bike:TriggerExit:EndPoint",
        "Frame:CollisionEnter:Ground", "Bike:CollisionEnter:Ground",  "Ground:CollisionEnter:Frame",
    };
    // Each entry once; within one event the trigger's side comes first, then the other
    // collider's object, then that collider's body object.
    ASSERT_EQ(log.size(), expected.size());
    std::vector<std::string> sorted = log, want = expected;
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              std::vector<std::string>(expected.begin(), expected.begin() + 3));
    EXPECT_GT(bike->GetComponent<ContactLog>()->lastImpactSpeed, 9.0f); // about 10 m/s down
}

TEST(PhysicsComponents, PlatformFieldsAreRegisteredUnderTheirNames)
{
    GameObject* bike = nullptr;
    enginetest::RuntimeFixture f(
        [&](SceneBuild&)
        {
            bike = GameObject::Create("Bike");
            bike->AddComponent<Rigidbody>()->SetUseGravity(false);
            bike->AddComponent<BoxCollider>();
            GameObject* w = GameObject::Create("RearWheelWheelCollider", bike->transform());
            w->AddComponent<WheelCollider>();
        });
    auto& reg = ClassRegistry::Instance();
    Rigidbody* rb = bike->GetComponent<Rigidbody>();
    reg.Set(rb, "velocity", Json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(rb->velocity(), Vec3(1, 2, 3));
    EXPECT_EQ(reg.Get(rb, "velocity"), Json::array({1.0, 2.0, 3.0}));
    reg.Set(rb, "isKinematic", true);
    EXPECT_TRUE(rb->isKinematic());
    WheelCollider* wheel = bike->GetComponentInChildren<WheelCollider>();
    reg.Set(wheel, "motorTorque", 120.0);
    reg.Set(wheel, "brakeTorque", 3000.0);
    reg.Set(wheel, "steerAngle", -12.5);
    reg.Set(wheel, "suspensionSpring.spring", 20000.0);
    EXPECT_EQ(wheel->motorTorque, 120.0f);
    EXPECT_EQ(wheel->brakeTorque, 3000.0f);
    EXPECT_EQ(wheel->steerAngle, -12.5f);
    EXPECT_EQ(wheel->suspensionSpring.spring, 20000.0f);
    EXPECT_EQ(reg.Get(wheel, "rpm"), 0.0);
    EXPECT_ANY_THROW(reg.Set(wheel, "rpm", 5.0)); // read-only
}

TEST(PhysicsComponents, WheelCollidersCarryAndDriveABikeBuiltFromComponents)
{
    GameObject* bike = nullptr;
    GameObject* ground = nullptr;
    enginetest::RuntimeFixture f(
        [&](SceneBuild&)
        {
            ground = GameObject::Create("Road");
            ground->SetTag("street");
            ground->AddComponent<MeshCollider>()->SetSharedMesh(testrigs::GridMesh(20, 20, 10.0f));
            bike = GameObject::Create("Bike");
            bike->SetLayer(10);
            bike->transform()->SetPosition(Vec3(0, 0.1f, 0));
            auto* rb = bike->AddComponent<Rigidbody>();
            rb->SetMass(350.0f);
            rb->SetFreezeRoll(true);
            rb->SetCenterOfMass(Vec3(0, 0.5f, 0));
            GameObject* frame = GameObject::Create("Frame", bike->transform());
            frame->SetLayer(10);
            frame->transform()->SetLocalPosition(Vec3(0, 0.9f, 0));
            frame->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f, 0.8f, 1.8f));
            for (const char* name : {"FrontWheelCollider", "RearWheelCollider"})
            {
                GameObject* w = GameObject::Create(name, bike->transform());
                w->SetLayer(10);
                w->transform()->SetLocalPosition(Vec3(0, 0.4f, name[0] == 'F' ? 0.7f : -0.7f));
                auto* wc = w->AddComponent<WheelCollider>();
                wc->radius = 0.3f;
                wc->mass = 1000.0f;
                wc->suspensionDistance = 0.2f;
                wc->suspensionSpring.damper = 4000.0f;
            }
        });
    auto wheels = bike->GetComponentsInChildren<WheelCollider>();
    ASSERT_EQ(wheels.size(), 2u);
    Frames(f.runtime, 2.0f);
    for (WheelCollider* w : wheels)
    {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, ground->GetComponent<MeshCollider>());
        EXPECT_EQ(hit.collider->tag(), "street");
    }
    wheels[1]->motorTorque = 300.0f;
    Frames(f.runtime, 3.0f);
    Rigidbody* rb = bike->GetComponent<Rigidbody>();
    EXPECT_GT(rb->velocity().z, 3.0f);
    EXPECT_GT(bike->transform()->position().z, 4.0f);
    EXPECT_GT(wheels[0]->rpm(), 60.0f);
    Vec3 p;
    Quat q;
    wheels[0]->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.3f, 0.02f); // the wheel centre rides one radius above the road
}

namespace
{
// Notes the transform's x as late updates see it.
class LateReader : public Behaviour
{
public:
    void LateUpdate() override { seen.push_back(transform()->position().x); }
    std::vector<float> seen;
};
} // namespace

// At 60 frames a second over 50 steps, an interpolated body's transform moves every frame by
// the same amount (late updates see the blend), while the body itself steps from its true pose;
// a script's move of the transform still teleports it.
TEST(PhysicsComponents, InterpolatedBodyMovesSmoothlyAndStepsFromItsTruePose)
{
    GameObject* puck = nullptr;
    enginetest::RuntimeFixture f(
        [&](SceneBuild&)
        {
            puck = GameObject::Create("Puck");
            auto* rb = puck->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetInterpolate(true);
            puck->AddComponent<SphereCollider>();
        });
    Rigidbody* rb = puck->GetComponent<Rigidbody>();
    auto* reader = puck->AddComponent<LateReader>();
    rb->SetVelocity(Vec3(6.0f, 0.0f, 0.0f));
    f.runtime.StepFrames(60, 1.0f / 60.0f);
    ASSERT_EQ(reader->seen.size(), 60u);
    for (size_t i = 2; i < reader->seen.size(); ++i)
        EXPECT_NEAR(reader->seen[i] - reader->seen[i - 1], 0.1f, 0.002f) << "frame " << i;
    // 50 steps of 0.12 m from the true pose; the blend shows up to a step behind.
    EXPECT_NEAR(rb->position().x, 6.0f, 1e-3f);
    EXPECT_LE(puck->transform()->position().x, rb->position().x + 1e-4f);
    EXPECT_GT(puck->transform()->position().x, rb->position().x - 0.121f);

    puck->transform()->SetPosition(Vec3(-20.0f, 0.0f, 0.0f));
    f.runtime.StepFrames(2, 1.0f / 60.0f);
    EXPECT_LT(rb->position().x, -19.0f) << "a script's move wins over the blend";
}

// A resting static collider skips its per-step pose work; whatever moves it, or the object
// above it, or its centre, must still reach the simulation.
TEST(PhysicsComponents, AStaticColliderFollowsEveryMoveOfItselfItsParentAndItsCentre)
{
    HeldWall w;
    GameObject* holder = w.holder;
    GameObject* wall = w.wall;
    auto hitZ = [&] { return WallHitZ(w.runtime); };
    EXPECT_NEAR(hitZ(), 4.9f, 1e-3f);
    EXPECT_NEAR(hitZ(), 4.9f, 1e-3f); // at rest
    wall->transform()->SetLocalPosition(Vec3(0.0f, 0.0f, 7.0f));
    EXPECT_NEAR(hitZ(), 6.9f, 1e-3f);
    holder->transform()->SetPosition(Vec3(0.0f, 0.0f, -3.0f));
    EXPECT_NEAR(hitZ(), 3.9f, 1e-3f);
    wall->GetComponent<BoxCollider>()->SetCenter(Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(hitZ(), 4.9f, 1e-3f);
}

// A static collider syncs only when its transform or layer tells of a change: each way of
// changing it, and a collider turning static again when the body above it goes, must reach
// the simulation.
TEST(PhysicsComponents, AStaticColliderHearsOfLayerChangesReactivationAndItsBodyGoing)
{
    HeldWall w;
    GameObject* holder = w.holder;
    GameObject* wall = w.wall;
    auto hitZ = [&] { return WallHitZ(w.runtime); };
    EXPECT_NEAR(hitZ(), 4.9f, 1e-3f);
    wall->SetLayer(layers::IgnoreRaycast);
    EXPECT_EQ(hitZ(), -1000.0f) << "the new layer reached the simulation";
    wall->SetLayer(0);
    EXPECT_NEAR(hitZ(), 4.9f, 1e-3f);

    wall->SetActive(false);
    wall->transform()->SetLocalPosition(Vec3(0.0f, 0.0f, 8.0f));
    EXPECT_EQ(hitZ(), -1000.0f);
    wall->SetActive(true);
    EXPECT_NEAR(hitZ(), 7.9f, 1e-3f) << "moved while inactive";

    auto* body = holder->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    holder->transform()->SetPosition(Vec3(0.0f, 0.0f, -2.0f));
    EXPECT_NEAR(hitZ(), 5.9f, 1e-3f) << "moved with its body";
    Destroy(body);
    EXPECT_NEAR(hitZ(), 5.9f, 1e-3f) << "static again where the body left it";
    wall->transform()->SetLocalPosition(Vec3(0.0f, 0.0f, 4.0f));
    EXPECT_NEAR(hitZ(), 1.9f, 1e-3f) << "a static collider again hears of its moves";
    holder->transform()->SetRotation(glm::angleAxis(glm::radians(180.0f), Vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_NEAR(hitZ(), -6.1f, 1e-3f) << "turned about its parent";
}

TEST(PhysicsComponents, ABodyOutOfTheSimulationIsPassedByAndRejoinsWhereItsTransformIs)
{
    // A wall body taken out: a falling crate drops through where it stands, rays miss it, and its
    // transform moves by script alone; back in, it stands where the transform put it and stops
    // the next crate there, and the body kept is the same one.
    GameObject* wall = nullptr;
    GameObject* crate = nullptr;
    enginetest::RuntimeFixture f(
        [&](SceneBuild&)
        {
            wall = GameObject::Create("Wall");
            auto* body = wall->AddComponent<Rigidbody>();
            body->SetIsKinematic(true);
            wall->AddComponent<BoxCollider>()->SetSize(Vec3(4, 1, 4));
            crate = GameObject::Create("Crate");
            crate->transform()->SetPosition(Vec3(0, 3, 0));
            crate->AddComponent<Rigidbody>();
            crate->AddComponent<BoxCollider>();
        });
    Rigidbody* wallBody = wall->GetComponent<Rigidbody>();
    const PhysicsBody* kept = wallBody->body();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject(), wall);
    wallBody->SetSimulated(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 20.0f));
    Frames(f.runtime, 1.5f);
    EXPECT_LT(crate->transform()->position().y, -1.0f); // fell through the wall's place
    wall->transform()->SetPosition(Vec3(20, 0, 0));
    Frames(f.runtime, 0.1f);
    EXPECT_EQ(wall->transform()->position(), Vec3(20, 0, 0));
    EXPECT_EQ(wallBody->position(), Vec3(20, 0, 0));

    wallBody->SetSimulated(true);
    EXPECT_EQ(wallBody->body(), kept);
    crate->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.0f));
    crate->transform()->SetPosition(Vec3(20, 3, 0));
    Frames(f.runtime, 2.0f);
    EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.05f); // resting on the wall's top
    EXPECT_NEAR(wall->transform()->position().x, 20.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast(Vec3(20, 0, -5), Vec3(0, 0, 1), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), wall);
}
