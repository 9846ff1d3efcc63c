/*
 * Checks the edges of the Proving Ground scene: its water and finish triggers, the recovery of a
 * bike that has left the world, and the walls around it. The trigger and wall tests load the scene
 * into a bare Runtime and inspect objects or cast rays. The recovery test goes through the Game
 * fixture instead, because it needs the active vehicle that Game_Manager holds. In each test the
 * scene must be loaded and stepped before anything in it is looked up or moved.
 */
#include "flow/SceneNames.h"
#include "game/GameTestSupport.h"
#include "level/Game_Manager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "profile/ProfileKeys.h"
#include "scenes/BuildList.h"

#include <gtest/gtest.h>

using namespace eng;

namespace
{
class TriggerProbe : public Behaviour
{
public:
    std::vector<std::string> entered;
    // Tags are kept in order of entry and repeats are not merged, so a second entry into the same
    // trigger would show up.
    void OnTriggerEnter(Collider* other) override { entered.push_back(other->gameObject()->tag()); }
};
} // namespace

// The level scene's water and finish volumes are triggers a falling body reports by tag.
TEST(ProvingGround, WaterAndEndPointsAreTaggedTriggers)
{
    Runtime runtime;
    game::RegisterBuildList(runtime.scenes());
    runtime.LoadSceneNow("Proving Ground");
    runtime.Step(1.0f / 60.0f);

    GameObject* water = FindObjectByPath("/Water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->tag(), "Water");
    EXPECT_EQ(water->layer(), eng::layers::Trigger);
    ASSERT_NE(water->GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(water->GetComponent<Collider>()->isTrigger());
    for (int level = 1; level <= 15; ++level)
    {
        GameObject* end =
            FindObjectByPath("/Parking Points/ParkingPoint" + std::to_string(level) + "/EndPoint");
        ASSERT_NE(end, nullptr) << level;
        EXPECT_EQ(end->tag(), "EndPoint");
        EXPECT_TRUE(end->GetComponent<Collider>()->isTrigger());
    }

    GameObject* ball = GameObject::Create("Ball");
    // The ball starts 4 m above the water object's origin and gets 90 frames, 1.5 s, to fall into
    // it.
    ball->transform()->SetPosition(water->transform()->position() + Vec3(0.0f, 4.0f, 0.0f));
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* probe = ball->AddComponent<TriggerProbe>();
    runtime.StepFrames(90, 1.0f / 60.0f);
    // Comparing the whole list also fails on a second entry or on any other trigger met on the way
    // down.
    EXPECT_EQ(probe->entered, (std::vector<std::string>{"Water"}));
}

namespace
{
// Moves a bike at rest: speed from an earlier fall is cleared, and body and transform get the same
// position so that they agree before the next step.
void Place(Transform* bike, const Vec3& at)
{
    auto* body = bike->gameObject()->GetComponent<Rigidbody>();
    body->SetVelocity(Vec3(0.0f));
    body->SetPosition(at);
    bike->SetPosition(at);
}
} // namespace

// A bike that falls out of the world comes back on the nearest road spot, logged; one that has
// entered water or the end trigger first keeps that outcome and is left where it fell.
TEST(ProvingGround, AFallenBikeIsPutBackOnTheRoadUnlessItsOutcomeStands)
{
    struct Case
    {
        const char* name;
        const char* firstEnters; // path of the trigger the bike visits first, or null
        bool putBack;
    };
    const Case cases[] = {{"off the edge", nullptr, true},
                          {"after the water", "/Water", false},
                          {"after the end", "/Parking Points/ParkingPoint1/EndPoint", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gametest::Game g;
        // Both prefs are set before the scene opens; level 1 matches the ParkingPoint1 used by the
        // third case.
        PlayerPrefs::SetInt(game::kLevel, 1);
        PlayerPrefs::SetInt(game::kIsTutorial, 1);
        g.Open(game::kSceneProvingGround);
        g.runtime.Step(gametest::kFrame);
        Transform* bike = game::Game_Manager::instance->active_Vehicle.Get();
        ASSERT_NE(bike, nullptr);
        if (c.firstEnters != nullptr)
        {
            Place(bike, g.Object(c.firstEnters)->transform()->position() + Vec3(0.0f, 0.6f, 0.0f));
            g.Advance(0.1f);
        }
        // Taken after the first trigger visit, so only messages logged from the fall onwards
        // count.
        uint64_t mark = Log::LastNumber();
        // x = 1200 lies beyond the 1000 m limit the wall test checks, and y = -8 is well below the
        // road.
        Place(bike, Vec3(1200.0f, -8.0f, 300.0f));
        g.Advance(0.1f);
        Vec3 at = bike->position();
        if (c.putBack)
        {
            EXPECT_NEAR(at.x, 2.0f, 0.1f);
            // The bike keeps its progress along z, give or take the spacing of road spots, while x
            // returns to about 2.
            EXPECT_NEAR(at.z, 300.0f, 5.1f);
            EXPECT_NEAR(at.y, 0.52f, 0.1f);
            EXPECT_TRUE(Log::Contains("put back on the road", mark));
        }
        else
        {
            EXPECT_LT(at.y, -6.0f);
            EXPECT_FALSE(Log::Contains("put back on the road", mark));
        }
    }
}

// Walls stand at the proving ground's four edges.
TEST(ProvingGround, EveryWayOffTheGroundMeetsAWall)
{
    Runtime runtime;
    game::RegisterBuildList(runtime.scenes());
    runtime.LoadSceneNow("Proving Ground");
    runtime.Step(1.0f / 60.0f);
    const Vec3 directions[] = {Vec3(1.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f),
                               Vec3(0.0f, 0.0f, -1.0f)};
    for (const Vec3& out : directions)
    {
        RaycastHit hit;
        // Going +X the ray starts at x = 902 and could reach 1102, so the bound below, not the
        // ray's length, proves the wall stands within 1000.
        Vec3 from = Vec3(2.0f, 1.0f, 0.0f) + out * 900.0f;
        ASSERT_TRUE(Physics::Raycast(from, out, hit, 200.0f, eng::layers::Mask(eng::layers::Obstacle)));
        // Each direction has one non-zero component, so the sum picks out the hit's coordinate
        // along that axis.
        EXPECT_LE(std::abs(hit.point.x * out.x + hit.point.z * out.z), 1000.0f);
    }
}
