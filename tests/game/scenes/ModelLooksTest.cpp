#include "bike/CarWheels.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/CarModels.h"
#include "scenes/Showroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using namespace eng;

namespace
{

const Mesh& LookMesh(const Transform* node, const char* look)
{
    const Transform* child = node->Find(look);
    EXPECT_NE(child, nullptr) << node->gameObject()->name() << " has no " << look;
    return *child->gameObject()->GetComponent<MeshFilter>()->sharedMesh();
}

// World-space bounds of a look mesh under `node` (the nodes carry no scale or turn here).
void WorldBounds(const Transform* node, const char* look, Vec3& lo, Vec3& hi)
{
    const Transform* child = node->Find(look);
    ASSERT_NE(child, nullptr);
    const MeshBounds& b = LookMesh(node, look).bounds();
    lo = child->TransformPoint(b.min());
    hi = child->TransformPoint(b.max());
}

} // namespace

// The ride, the rider's IK and the mirrors find these nodes by name at these places; the looks
// hang under them and must not move them.
TEST(BikeLooks, EveryBikeKeepsTheNodesTheScriptsFindWhereTheyWere)
{
    Runtime runtime;
    struct Node
    {
        const char* path;
        Vec3 inRoot; // where it sits in the bike root's space
    };
    const Node nodes[] = {
        {"MainBody", {0.0f, -0.5f, -0.7f}},
        {"MainBody/Handlebar", {0.0f, 0.6f, 0.55f}},
        {"MainBody/Handlebar/GripLeft", {-0.3f, 0.6f, 0.55f}},
        {"MainBody/Handlebar/GripRight", {0.3f, 0.6f, 0.55f}},
        {"MainBody/PegLeft", {-0.2f, 0.05f, -0.3f}},
        {"MainBody/PegRight", {0.2f, 0.05f, -0.3f}},
        {"MainBody/AxleFront/FrontWheel", {0.0f, -0.15f, 0.7f}},
        {"MainBody/AxleBack/RearWheel", {0.0f, -0.15f, -0.7f}},
        {"MainBody/Rider", {0.0f, 0.55f, -0.2f}},
        {"BrakeLight", {0.0f, 0.35f, -0.9f}},
    };
    for (const game::BikeModel& model : game::BikeModels())
    {
        GameObject* bike = game::BuildBike(model, nullptr, Vec3(0.0f));
        for (const Node& node : nodes)
        {
            const Transform* t = bike->transform()->Find(node.path);
            ASSERT_NE(t, nullptr) << model.name << ": " << node.path;
            const Vec3 at = bike->transform()->InverseTransformPoint(t->position());
            EXPECT_LT(glm::length(at - node.inRoot), 1e-4f) << model.name << ": " << node.path;
        }
        EXPECT_NE(bike->transform()->Find("MainBody/Handlebar/MirrorGlass"), nullptr) << model.name;
    }
}

// The patrol bike's light bar sits on the mast of its body, so it leans with it.
TEST(BikeLooks, ThePatrolBikesLightBarLeansWithItsBody)
{
    Runtime runtime;
    for (const game::BikeModel& model : game::BikeModels())
    {
        GameObject* bike = game::BuildBike(model, nullptr, Vec3(0.0f));
        Transform* body = bike->transform()->Find("MainBody");
        const Transform* bar = bike->transform()->Find("MainBody/PoliceLights");
        if (model.name != "Roadster 600")
        {
            EXPECT_EQ(bar, nullptr) << model.name;
            continue;
        }
        ASSERT_NE(bar, nullptr) << "the light bar is not on the leaning body";
        // Upright it stands where it always has, over the tail.
        EXPECT_LT(glm::length(bike->transform()->InverseTransformPoint(bar->position()) -
                              Vec3(0.0f, 0.75f, -0.75f)),
                  1e-4f);
        const Vec3 onBody = body->InverseTransformPoint(bar->position());
        body->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 35.0f));
        EXPECT_LT(glm::length(body->InverseTransformPoint(bar->position()) - onBody), 1e-4f);
    }
}

// Each visible tyre is centred on its wheel node, spins about X and is the wheel's radius, so
// what the player sees touches the road where the wheel collider does.
TEST(BikeLooks, TyresSitOnTheirWheelsAtTheWheelsRadius)
{
    Runtime runtime;
    for (const game::BikeModel& model : game::BikeModels())
    {
        GameObject* bike = game::BuildBike(model, nullptr, Vec3(0.0f));
        for (const char* wheel : {"MainBody/AxleFront/FrontWheel", "MainBody/AxleBack/RearWheel"})
        {
            const Transform* node = bike->transform()->Find(wheel);
            ASSERT_NE(node, nullptr);
            const MeshBounds& b = LookMesh(node, "WheelLook").bounds();
            // Along the axle the brake disc sits to one side; round it the tyre is centred.
            EXPECT_LT(std::hypot(b.center.y, b.center.z), 0.002f) << model.name << " " << wheel;
            EXPECT_LT(std::abs(b.center.x), 0.02f) << model.name << " " << wheel;
            EXPECT_NEAR(0.5f * b.size.y, model.wheel.Radius, 0.005f) << model.name << " " << wheel;
            EXPECT_NEAR(0.5f * b.size.z, model.wheel.Radius, 0.005f) << model.name << " " << wheel;
            EXPECT_LT(b.size.x, 0.25f) << model.name << " " << wheel << " is wider than a tyre";
        }
    }
}

// The body stays between the tyres' ends and above the road at rest, and every bike has a
// shape of its own.
TEST(BikeLooks, BodiesFitTheBikeAndDifferFromEachOther)
{
    Runtime runtime;
    std::set<size_t> vertexCounts;
    for (const game::BikeModel& model : game::BikeModels())
    {
        GameObject* bike = game::BuildBike(model, nullptr, Vec3(0.0f, 0.5f, 0.0f));
        Vec3 lo, hi;
        WorldBounds(bike->transform()->Find("MainBody"), "BodyLook", lo, hi);
        EXPECT_GT(lo.y, 0.05f) << model.name << " scrapes the road";
        EXPECT_GT(lo.z, -0.7f - model.wheel.Radius - 0.35f) << model.name;
        EXPECT_LT(hi.z, 0.7f + model.wheel.Radius + 0.2f) << model.name;
        EXPECT_LT(std::max(-lo.x, hi.x), 0.45f) << model.name << " is wider than its handlebar";
        vertexCounts.insert(LookMesh(bike->transform()->Find("MainBody"), "BodyLook").vertexCount());
    }
    EXPECT_EQ(vertexCounts.size(), game::BikeModels().size()) << "two bikes share a body";
}

// The garage's still models stand with both tyres on the floor.
TEST(BikeLooks, DisplayBikesStandOnTheFloor)
{
    Runtime runtime;
    for (const game::BikeModel& model : game::BikeModels())
    {
        GameObject* bike = game::BuildDisplayBike(model, nullptr);
        for (const char* wheel : {"MainBody/FrontWheel", "MainBody/RearWheel"})
        {
            Vec3 lo, hi;
            WorldBounds(bike->transform()->Find(wheel), "WheelLook", lo, hi);
            EXPECT_NEAR(lo.y, 0.0f, 0.01f) << model.name << " " << wheel;
        }
    }
}

// Every style's colliders fit its body: the box round the body and both axles' wheels, whose
// tyres stand on the road, is the colliders' within a few centimetres on every side; nothing
// over the bonnet, nor over a boot or an open bed, is solid (a bike ran into air there before);
// the styles differ in length or height.
TEST(CarLooks, EveryStylesCollidersFitItsBodyWithItsTyresOnTheRoad)
{
    Runtime runtime;
    std::set<std::pair<int, int>> silhouettes;
    auto solidAt = [](const std::vector<BoxCollider*>& boxes, const Vec3& point)
    {
        for (const BoxCollider* box : boxes)
            if (glm::all(glm::lessThan(glm::abs(point - box->center()), 0.5f * box->size()))) return true;
        return false;
    };
    for (game::CarStyle style :
         {game::CarStyle::Hatchback, game::CarStyle::Saloon, game::CarStyle::Van, game::CarStyle::Pickup})
        for (bool police : {false, true})
        {
            SCOPED_TRACE(static_cast<int>(style) * 2 + police);
            GameObject* car = GameObject::Create("Car");
            game::AddCarLook(car, style, Color{0.5f, 0.5f, 0.5f, 1.0f}, police);
            game::AddCarCollider(car, style);
            Vec3 lo, hi;
            WorldBounds(car->transform(), "CarLook", lo, hi);
            float wheelsLow = 1.0f;
            for (const char* axle : {"Front Wheels", "Rear Wheels"})
            {
                Vec3 axleLo, axleHi;
                WorldBounds(car->transform(), axle, axleLo, axleHi);
                wheelsLow = std::min(wheelsLow, axleLo.y);
                lo = glm::min(lo, axleLo);
                hi = glm::max(hi, axleHi);
            }
            EXPECT_NEAR(wheelsLow, -0.75f, 0.01f) << "tyres off the road";
            const std::vector<BoxCollider*> boxes = car->GetComponents<BoxCollider>();
            ASSERT_FALSE(boxes.empty());
            Vec3 boxLo(1e9f), boxHi(-1e9f);
            for (const BoxCollider* box : boxes)
            {
                boxLo = glm::min(boxLo, box->center() - 0.5f * box->size());
                boxHi = glm::max(boxHi, box->center() + 0.5f * box->size());
            }
            EXPECT_NEAR(boxHi.y, hi.y, 0.03f) << "the roof and the colliders' top";
            EXPECT_NEAR(boxLo.y, lo.y, 0.03f);
            for (int axis : {0, 2})
            {
                EXPECT_NEAR(boxLo[axis], lo[axis], 0.05f) << "axis " << axis;
                EXPECT_NEAR(boxHi[axis], hi[axis], 0.05f) << "axis " << axis;
            }
            EXPECT_GT(hi.y, 0.2f) << "no cabin";
            // 10 cm under the roof line, 20 cm in from each end: the hatchback's hatch and the
            // van's load box stand at the back, the saloon's boot and the pickup's bed are open.
            const float underRoof = boxHi.y - 0.1f;
            const bool closedBack = style == game::CarStyle::Van || style == game::CarStyle::Hatchback;
            EXPECT_FALSE(solidAt(boxes, Vec3(0.0f, underRoof, hi.z - 0.2f))) << "over the bonnet";
            EXPECT_EQ(solidAt(boxes, Vec3(0.0f, underRoof, lo.z + 0.2f)), closedBack) << "over the back";
            EXPECT_TRUE(solidAt(boxes, Vec3(0.0f, underRoof, 0.5f * (lo.z + hi.z)))) << "the cabin";
            silhouettes.insert({static_cast<int>((hi.z - lo.z) * 100.0f), static_cast<int>(hi.y * 100.0f)});
        }
    EXPECT_EQ(silhouettes.size(), 4u) << "two styles share a silhouette";
}

// A car rolling d metres along its forward turns both axles by d / r about their own X axis,
// backwards when it reverses; a car moved tens of metres at once (put back on a lane) turns them
// not at all.
TEST(CarLooks, WheelsTurnByTheDistanceRolledOverTheirRadius)
{
    Runtime runtime;
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPositionAndRotation(Vec3(3.0f, 0.75f, -2.0f), Quaternion::Euler(0.0f, 90.0f, 0.0f));
    game::AddCarLook(car, game::CarStyle::Pickup, Color{0.5f, 0.5f, 0.5f, 1.0f}, false);
    runtime.StepFrames(1, 1.0f / 60.0f);
    auto* wheels = car->GetComponent<game::CarWheels>();
    ASSERT_NE(wheels, nullptr);
    const float r = wheels->radius;
    EXPECT_NEAR(r, 0.37f, 1e-4f);
    const Transform* front = car->transform()->Find("Front Wheels");
    const Transform* rear = car->transform()->Find("Rear Wheels");
    // The turn of an axle about +X, from where its spoke's top went.
    auto turned = [](const Transform* axle)
    {
        Vec3 up = axle->localRotation() * Vec3(0.0f, 1.0f, 0.0f);
        return std::atan2(up.z, up.y);
    };
    struct Step
    {
        float metres; // along the car's forward (+X in the world here), per frame
        int frames;
        float expected; // the wheels' turn after the step, radians in (-π, π]
    };
    const Step steps[] = {{0.05f, 10, 0.5f / 0.37f},  // 0.5 m forward
                          {-0.02f, 10, 0.3f / 0.37f}, // 0.2 m back
                          {40.0f, 1, 0.3f / 0.37f},   // a jump, not a roll
                          {0.1f, 20, std::remainder(2.3f / 0.37f, 6.2831853f)}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.metres);
        for (int f = 0; f < step.frames; ++f)
        {
            car->transform()->SetPosition(car->transform()->position() + Vec3(step.metres, 0.0f, 0.0f));
            runtime.StepFrames(1, 1.0f / 60.0f);
        }
        EXPECT_NEAR(std::remainder(wheels->angle(), 6.2831853f), step.expected, 1e-3f);
        EXPECT_NEAR(turned(front), step.expected, 1e-3f);
        EXPECT_NEAR(turned(rear), step.expected, 1e-3f);
    }
}

TEST(CarLooks, TheStreamVariesTheStyleAndPatrolCarsAreSaloons)
{
    std::set<game::CarStyle> seen;
    for (int i = 0; i < 40; ++i)
    {
        seen.insert(game::CarStyleFor(i, false));
        EXPECT_NE(game::CarStyleFor(i, false), game::CarStyleFor(i + 1, false))
            << "cars " << i << " and " << i + 1;
        EXPECT_EQ(game::CarStyleFor(i, true), game::CarStyle::Saloon);
    }
    EXPECT_EQ(seen.size(), 4u);
}
