// The catalogue in the real level scene: the level set-up picks the chosen bike, which then
// stands and rides on the level's road.

#include "game/GameTestSupport.h"

#include "bike/BikeControl.h"
#include "bike/WheelSkidmarks.h"
#include "flow/SceneNames.h"
#include "level/Game_Manager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/GamePlayScene.h"

// Runs the level from the saved choice to a ride on the road. The level and vehicle preferences
// are stored before the scene opens, because its set-up picks the bike from them, and one step
// runs before the manager is queried. The garage list is then checked against the catalogue, the
// active bike is left to stand, and finally full throttle is injected to see it gain speed and
// distance while staying upright.
TEST(BikeLevelScene, ChosenBikeStandsAndRidesOnTheRoad)
{
    gametest::Game game;
    eng::PlayerPrefs::SetInt(game::kLevel, 1);
    eng::PlayerPrefs::SetInt(game::kVehicle, 2);
    game.Open(game::kSceneProvingGround);
    game.runtime.Step(0.02f);
    game::Game_Manager* manager = game::Game_Manager::instance.Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->vehicleList.size(), game::BikeModels().size());
    for (size_t i = 0; i < manager->vehicleList.size(); ++i)
    {
        EXPECT_EQ(manager->vehicleList[i]->gameObject()->name(), game::BikeModels()[i].name)
            << "garage order";
        // The stored vehicle number is a zero-based index, so 2 activates the third bike and
        // leaves the others off.
        EXPECT_EQ(manager->vehicleList[i]->gameObject()->activeSelf(), i == 2);
    }
    auto* bike = manager->active_Vehicle->gameObject()->GetComponent<game::BikeControl>();
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(eng::GameObject::FindWithTag("Player"), bike->gameObject());
    game.runtime.StepFrames(120, 0.02f);
    EXPECT_TRUE(bike->grounded);
    EXPECT_LT(bike->speed, 0.5f);
    for (const game::WheelComponent& w : bike->wheels)
        EXPECT_NE(w.collider->gameObject()->GetComponent<game::WheelSkidmarks>(), nullptr)
            << "the level's skid marks attached an emitter";
    const float z0 = bike->transform()->position().z;
    game.runtime.input().InjectAxisOverride("Vertical", 1.0f);
    game.runtime.StepFrames(250, 0.02f);
    EXPECT_GT(bike->speed, 20.0f);
    EXPECT_GT(bike->transform()->position().z - z0, 20.0f);
    const eng::Vec3 e = bike->transform()->eulerAngles();
    // Roll is read as 0 to 360, so 359 counts as 1 degree of lean.
    EXPECT_LT(std::min(e.z, 360.0f - e.z), 2.0f);
}
