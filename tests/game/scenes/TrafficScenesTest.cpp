/*
 * Loads two scenes through the Game harness and checks their bikes, traffic and police lights.
 * Each test opens a scene, acts on it by tapping a canvas button, activating an object or calling
 * a component, and then reads the components' state directly. Agents are counted only after
 * Advance has let game time pass, because the spawner needs that time to fill the streets. Loops
 * that check a property also count their matches, so a scene with no matching object fails instead
 * of passing unnoticed.
 */
#include "game/GameTestSupport.h"

#include "bike/BikeControl.h"
#include "bike/PoliceLights.h"
#include "level/BikeCamera.h"
#include "platform/traffic/TrafficAgent.h"
#include "platform/traffic/TrafficSpawner.h"

#include <gtest/gtest.h>
#include <ranges>

using gametest::Game;

TEST(BikeSwitchScene, ThreeBikesWithButtonsAndTrafficOnItsStreets)
{
    Game g;
    g.Open("Bike Switch");
    std::vector<game::BikeControl*> bikes;
    // The vector keeps the order the tag search returns, and the expectations below rely on it:
    // Bike3 must be index 2 and Bike2 index 1.
    for (eng::GameObject* bike : eng::GameObject::FindGameObjectsWithTag("Player"))
        bikes.push_back(bike->GetComponent<game::BikeControl>());
    ASSERT_EQ(bikes.size(), 3u);
    // Reads the flags afresh on each call. Comparing the whole vector shows that a tap gives
    // control to one bike and also takes it from the previous one.
    auto controlled = [&]
    {
        std::vector<bool> out;
        for (auto* b : bikes)
            out.push_back(b->activeControl);
        return out;
    };
    EXPECT_EQ(controlled(), (std::vector<bool>{true, false, false}));
    g.Tap("/Canvas/Bike3");
    EXPECT_EQ(controlled(), (std::vector<bool>{false, false, true}));
    g.Tap("/Canvas/Bike2");
    EXPECT_EQ(controlled(), (std::vector<bool>{false, true, false}));

    auto* spawner = g.Get<eng::TrafficSpawner>("/TrafficeSpawner");
    ASSERT_NE(spawner, nullptr);
    g.Advance(3.0f);
    EXPECT_EQ(spawner->CarsInUse(), 24);
    EXPECT_EQ(spawner->PedestriansInUse(), 16);
    int police = 0;
    for (const auto& car : spawner->cars())
        if (car->police)
        {
            ++police;
            auto* lights = car->gameObject()->GetComponentInChildren<game::PoliceLights>();
            ASSERT_NE(lights, nullptr);
            EXPECT_TRUE(lights->activeLight); // patrol cars run their lights
        }
    EXPECT_GT(police, 0);
    // Walkers on the sidewalks stand on the pavements' top, 3 cm over the ground.
    int walking = 0;
    // Agents that are not in use or not walking are skipped, since only a walker has to stand on
    // the pavement. The tolerance accepts heights from 0.025 to 0.035.
    for (const auto& walker : spawner->pedestrians())
        if (walker->track().inUse && walker->track().state == eng::AgentState::Walking)
        {
            ++walking;
            EXPECT_NEAR(walker->transform()->position().y, 0.03f, 0.005f) << walker->gameObject()->name();
        }
    EXPECT_GT(walking, 0);
}

TEST(LevelTraffic, WaitsForTheHudAndThePoliceBikeStartsWithItsLightsOff)
{
    Game g;
    g.Open("Game Play");
    eng::GameObject* spawnerObject = g.Object("/TrafficeSpawner");
    ASSERT_NE(spawnerObject, nullptr);
    EXPECT_FALSE(spawnerObject->activeSelf());
    auto* spawner = spawnerObject->GetComponent<eng::TrafficSpawner>();
    // A full second passes with the object inactive, so an empty car list shows that activation,
    // not time, starts the traffic.
    g.Advance(1.0f);
    EXPECT_TRUE(spawner->cars().empty()); // nothing made before activation

    spawnerObject->SetActive(true); // as the HUD does
    g.Advance(3.0f);
    EXPECT_GT(spawner->CarsInUse(), 0);

    int policeBikes = 0;
    for (eng::GameObject* bike : eng::FindObjectByPath("/Vehicles")->transform()->children() |
                                     std::views::transform([](eng::Transform* t) { return t->gameObject(); }))
        if (auto* lights = bike->GetComponentInChildren<game::PoliceLights>(true))
        {
            ++policeBikes;
            EXPECT_FALSE(lights->activeLight);
            EXPECT_EQ(lights->RedLights.size(), 2u);
            EXPECT_EQ(lights->BlueLights.size(), 2u);
            EXPECT_FALSE(lights->policeAudioClips.empty());
            // The rider's switch (key E) follows the bike it rides.
            auto* camera = eng::GameObject::FindWithTag("MainCamera")->GetComponent<game::BikeCamera>();
            // The target is set by hand, because the switch acts on the bike the camera follows.
            // Two calls take the lights from off to on and back to off.
            camera->target = bike->transform();
            camera->PoliceLightSwitch();
            EXPECT_TRUE(lights->activeLight);
            camera->PoliceLightSwitch();
            EXPECT_FALSE(lights->activeLight);
        }
    // Children without PoliceLights were skipped above, so this count proves that one bike has
    // them and that the checks in the loop ran.
    EXPECT_EQ(policeBikes, 1);
}
