/*
 * Loads small level scenes built in code and checks how Game_Manager turns the stored level and
 * vehicle into one active spawn point, one active parking point and one active bike placed at the
 * spawn. Levels count from 1 in the profile and in levelNum, while lists and scene children count
 * from 0, so level n is entry n - 1. A choice that cannot be used falls back to the first level or
 * bike and is logged, and the profile keeps its value. Set-up is done once the fixture is built,
 * but the static instance is published only by the step after that.
 */
#include "level/Game_Manager.h"
#include "level/LevelChoice.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{

using namespace eng;
using game::Game_Manager;

constexpr int kBikes = 3;

// A level scene in miniature: `spawns` spawn points and `parkings` parking points at distinct
// poses, `kBikes` bikes, and a Game_Manager wired to them.
struct LevelFixture
{
    // The runtime member exists before this body runs. From there the order matters: the choices
    // are stored before the scene loads, because set-up reads them, and the log mark is taken just
    // before loading so that set-up's messages come after it.
    LevelFixture(int level, int vehicle, int spawns = game::kLevelCount, int parkings = game::kLevelCount)
    {
        PlayerPrefs::SetInt(game::kLevel, level);
        PlayerPrefs::SetInt(game::kVehicle, vehicle);
        // The builder runs when the scene is loaded, not here, so it takes the two counts by
        // value.
        runtime.scenes().AddToBuild(
            "Level",
            [spawns, parkings](SceneBuild&)
            {
                GameObject* spawnHolder = GameObject::Create("Spawn Points");
                GameObject* parkingHolder = GameObject::Create("Parking Points");
                for (int i = 0; i < spawns; ++i)
                {
                    GameObject* s = GameObject::Create("Spawn", spawnHolder->transform());
                    // Position and heading both change with i, so a bike put at the wrong point is
                    // noticed. Level 4 is entry 3, at x = 30 and turned by 60 degrees.
                    s->transform()->SetPosition(Vec3(10.0f * i, 0.5f, 3.0f));
                    s->transform()->SetEulerAngles(Vec3(0.0f, 20.0f * i, 0.0f));
                }
                for (int i = 0; i < parkings; ++i)
                {
                    GameObject* p = GameObject::Create("Parking", parkingHolder->transform());
                    // Each parking point has its own end trigger below it. Switching the parking
                    // point off takes the trigger out of the tag search, so the number found tells
                    // how many parking points are still on.
                    GameObject::Create("End", p->transform())->SetTag("EndPoint");
                }
                auto* manager = GameObject::Create("Game Manager")->AddComponent<Game_Manager>();
                // These fields are filled in after AddComponent, so the tests count on set-up
                // waiting until the builder has returned.
                manager->spawn_Points_Holder = spawnHolder;
                manager->parking_Points_Holder = parkingHolder;
                for (int b = 0; b < kBikes; ++b)
                    manager->vehicleList.emplace_back(
                        GameObject::Create("Bike" + std::to_string(b))->transform());
            });
        logMark = Log::LastNumber();
        runtime.scenes().LoadScene(0);
        // A step of zero length brings the scene up without passing game time, so the tests see
        // the state that set-up left.
        runtime.Step(0.0f);
        manager = GameObject::Find("Game Manager")->GetComponent<Game_Manager>();
    }

    // Returns the indexes of the direct children that are switched on, in rising order. Comparing
    // the whole list checks the chosen child and all those that must be off in one go.
    std::vector<int> ActiveChildren(const char* holder) const
    {
        std::vector<int> active;
        Transform* t = GameObject::Find(holder)->transform();
        for (int i = 0; i < t->childCount(); ++i)
        {
            if (t->GetChild(i)->gameObject()->activeSelf()) active.push_back(i);
        }
        return active;
    }

    // Does the same for the bikes, which stand at the scene root without a holder and are reached
    // through vehicleList.
    std::vector<int> ActiveBikes() const
    {
        std::vector<int> active;
        for (int b = 0; b < kBikes; ++b)
        {
            if (manager->vehicleList[static_cast<size_t>(b)]->gameObject()->activeSelf()) active.push_back(b);
        }
        return active;
    }

    Runtime runtime;
    uint64_t logMark = 0;
    Game_Manager* manager = nullptr;
};

struct SetUpCase
{
    int storedLevel;
    int storedVehicle;
    int level;   // level played
    int vehicle; // bike ridden
    bool logged; // a fallback was logged
};

class GameManagerSetUp : public ::testing::TestWithParam<SetUpCase>
{
};

TEST_P(GameManagerSetUp, ActivatesOnlyTheChosenLevelAndBikeWithoutRewritingTheProfile)
{
    const SetUpCase& c = GetParam();
    LevelFixture f(c.storedLevel, c.storedVehicle);
    Game_Manager& m = *f.manager;

    EXPECT_EQ(m.levelNum, c.level);
    EXPECT_EQ(f.ActiveChildren("Spawn Points"), std::vector<int>{c.level - 1});
    EXPECT_EQ(f.ActiveChildren("Parking Points"), std::vector<int>{c.level - 1});
    EXPECT_EQ(f.ActiveBikes(), std::vector<int>{c.vehicle});
    ASSERT_TRUE(m.active_Vehicle);
    EXPECT_EQ(m.active_Vehicle.Get(), m.vehicleList[static_cast<size_t>(c.vehicle)].Get());
    ASSERT_EQ(m.spawn_Points.size(), static_cast<size_t>(game::kLevelCount));
    ASSERT_EQ(m.parking_Points.size(), static_cast<size_t>(game::kLevelCount));

    Transform* spawn = m.spawn_Points[static_cast<size_t>(c.level - 1)]->transform();
    Vec3 position = m.active_Vehicle->position();
    // Only x and z are compared, so the bike's height is not pinned to that of the spawn point.
    EXPECT_NEAR(position.x, spawn->position().x, 1e-4f);
    EXPECT_NEAR(position.z, spawn->position().z, 1e-4f);
    // The dot product of two unit quaternions is 1 when both hold the same rotation with the same
    // sign.
    EXPECT_NEAR(glm::dot(m.active_Vehicle->rotation(), spawn->rotation()), 1.0f, 1e-4f);

    // Exactly one end trigger is left in the running level.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("EndPoint").size(), 1u);
    EXPECT_EQ(Log::Contains("Level choice", f.logMark), c.logged);
    // The fallback holds for this run only: with 16 stored, level 1 is played and the profile
    // still says 16.
    EXPECT_EQ(PlayerPrefs::GetInt(game::kLevel), c.storedLevel);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kVehicle), c.storedVehicle);

    EXPECT_FALSE(Game_Manager::instance) << "published before the first frame only";
    f.runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(Game_Manager::instance.Get(), &m);
}

// The ends of both ranges, levels 1 and 15 and bikes 0 and 2, pass unchanged. Outside them each
// choice falls back on its own: level 16 becomes 1 but keeps bike 2, and bike 3 becomes 0 but
// keeps level 4.
INSTANTIATE_TEST_SUITE_P(Cases, GameManagerSetUp,
                         ::testing::Values(SetUpCase{1, 0, 1, 0, false},
                                           SetUpCase{15, kBikes - 1, 15, kBikes - 1, false},
                                           SetUpCase{4, 1, 4, 1, false}, SetUpCase{0, 0, 1, 0, true},
                                           SetUpCase{16, 2, 1, 2, true}, SetUpCase{-3, 1, 1, 1, true},
                                           SetUpCase{4, kBikes, 4, 0, true}, SetUpCase{4, -1, 4, 0, true}),
                         // Stable, readable names: "Level4Vehicle1", "LevelMinus3Vehicle1", ...
                         [](const ::testing::TestParamInfo<SetUpCase>& info)
                         {
                             // GoogleTest does not accept a minus sign in a parameter name, so -3
                             // is written as "Minus3".
                             auto number = [](int n)
                             { return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n); };
                             return "Level" + number(info.param.storedLevel) + "Vehicle" +
                                    number(info.param.storedVehicle);
                         });

struct UnequalCase
{
    int spawns;
    int parkings;
    int storedLevel;
    int level;     // level played
    size_t listed; // entries in both lists: the levels that have both points
};

class GameManagerUnequalHolders : public ::testing::TestWithParam<UnequalCase>
{
};

// Whatever the two counts, every spawn and parking point but the chosen pair is inactive, so
// the running level has exactly one end trigger.
TEST_P(GameManagerUnequalHolders, OnlyTheChosenPairStaysActive)
{
    const UnequalCase& c = GetParam();
    LevelFixture f(c.storedLevel, 0, c.spawns, c.parkings);
    EXPECT_TRUE(
        Log::Contains(fmt::format("{} spawn points but {} parking points", c.spawns, c.parkings), f.logMark));
    EXPECT_EQ(f.manager->levelNum, c.level);
    EXPECT_EQ(f.manager->spawn_Points.size(), c.listed);
    EXPECT_EQ(f.manager->parking_Points.size(), c.listed);
    // Without a single complete pair nothing may stay active, although levelNum still reads 1.
    std::vector<int> chosen = c.listed > 0 ? std::vector<int>{c.level - 1} : std::vector<int>{};
    EXPECT_EQ(f.ActiveChildren("Spawn Points"), chosen);
    EXPECT_EQ(f.ActiveChildren("Parking Points"), chosen);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("EndPoint").size(), chosen.size());
}

// The shorter holder limits the levels: 15 spawns and 10 parkings list 10, so level 3 stands,
// while 12 has no parking point and falls back to 1. Swapping the counts must change nothing, and
// a 0 on either side leaves both lists empty.
INSTANTIATE_TEST_SUITE_P(Cases, GameManagerUnequalHolders,
                         ::testing::Values(UnequalCase{15, 10, 3, 3, 10}, UnequalCase{15, 10, 12, 1, 10},
                                           UnequalCase{10, 15, 3, 3, 10}, UnequalCase{10, 15, 12, 1, 10},
                                           UnequalCase{4, 0, 2, 1, 0}, UnequalCase{0, 4, 2, 1, 0}),
                         [](const ::testing::TestParamInfo<UnequalCase>& info)
                         {
                             return fmt::format("Spawns{}Parkings{}Level{}", info.param.spawns,
                                                info.param.parkings, info.param.storedLevel);
                         });

TEST(GameManagerSetUpErrors, NoBikesAndNoPointsAreLoggedNotFatal)
{
    Runtime runtime;
    PlayerPrefs::SetInt(game::kLevel, 2);
    // The manager is given no holders and no bikes, so set-up has to get through with every
    // reference unset.
    runtime.scenes().AddToBuild("Empty", [](SceneBuild&)
                                { GameObject::Create("Game Manager")->AddComponent<Game_Manager>(); });
    uint64_t mark = Log::LastNumber();
    runtime.scenes().LoadScene(0);
    runtime.StepFrames(2, 1.0f / 60.0f);
    auto* m = GameObject::Find("Game Manager")->GetComponent<Game_Manager>();
    EXPECT_FALSE(m->active_Vehicle);
    EXPECT_TRUE(m->spawn_Points.empty());
    EXPECT_TRUE(Log::Contains("no spawn points", mark));
    EXPECT_TRUE(Log::Contains("has no bikes", mark));
    EXPECT_FALSE(Log::Contains("Awake", mark)) << "set-up must not throw";
    // Set-up that found nothing to activate must still publish the instance.
    EXPECT_EQ(Game_Manager::instance.Get(), m);
}

TEST(GameManagerRegistry, LevelNumAndInstanceAreReachableByName)
{
    LevelFixture f(7, 0);
    f.runtime.Step(1.0f / 60.0f);
    auto& registry = ClassRegistry::Instance();
    EXPECT_EQ(registry.Get(f.manager, "levelNum"), 7);
    // Level 7 is entry 6. A reference is read back as a scene path, and the [6] tells the point
    // from its siblings, which are all named "Spawn".
    EXPECT_EQ(registry.Get(f.manager, "spawn_Points.6"), "/Spawn Points/Spawn[6]");
    EXPECT_EQ(registry.GetStatic("Game_Manager", "instance"), "/Game Manager");
}

} // namespace
