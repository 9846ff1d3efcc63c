/*
 * Builds a scene with a camera, a switcher and three catalogue bikes, then picks bikes by calling
 * CurrentBikeActive through the class registry with a JSON argument list. After the calls it reads
 * back which bikes are under control and what the camera's fields point at. The calls build on one
 * another: the out-of-range ones at the end are checked against the bike chosen just before them.
 */
#include "bike/BikeSwitch.h"
#include "bike/BikeControl.h"
#include "level/BikeCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "scenes/BikeCatalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

TEST(BikeSwitch, CurrentBikeActiveGivesControlAndTheCameraToThatBikeOnly)
{
    eng::Runtime runtime;
    game::BikeSwitch* switcher = nullptr;
    eng::Component* camera = nullptr;
    std::vector<eng::GameObject*> bikes;
    runtime.scenes().AddToBuild(
        "Switch",
        [&](eng::SceneBuild& build)
        {
            build.Slice(
                [&]
                {
                    auto* cameraObject = eng::GameObject::Create("Camera");
                    camera = cameraObject->AddComponent<game::BikeCamera>();
                    switcher = eng::GameObject::Create("Switch")->AddComponent<game::BikeSwitch>();
                    switcher->MyCamera = cameraObject->transform();
                    // The same loop fills both lists, so an index passed to CurrentBikeActive is
                    // also the index into bikes. The bikes stand at x = 0, 4 and 8.
                    for (int i = 0; i < 3; ++i)
                    {
                        eng::GameObject* bike = game::BuildBike(game::BikeModels().at(size_t(i)), nullptr,
                                                                eng::Vec3(4.0f * float(i), 0.5f, 0.0f));
                        bike->SetActive(true);
                        bikes.push_back(bike);
                        switcher->Bikes.emplace_back(bike->transform());
                    }
                });
        });
    runtime.scenes().LoadScene(0);
    runtime.Step(0.0f);
    ASSERT_NE(camera, nullptr);

    // Comparing the flags of all the bikes also catches a previous bike that was left in control.
    auto controlled = [&]
    {
        std::vector<bool> out;
        for (eng::GameObject* bike : bikes)
            out.push_back(bike->GetComponent<game::BikeControl>()->activeControl);
        return out;
    };
    const eng::ClassRegistry& registry = eng::ClassRegistry::Instance();
    registry.Call(switcher, "CurrentBikeActive", nlohmann::json::array({1}));
    EXPECT_EQ(controlled(), (std::vector<bool>{false, true, false}));
    // The registry gives an object reference as its path, hence the comparison with PathOf.
    EXPECT_EQ(registry.Get(camera, "target"), eng::PathOf(bikes[1]));
    EXPECT_EQ(registry.Get(camera, "Switch"), 0); // the chase view
    const game::BikeSetting& setting = bikes[1]->GetComponent<game::BikeControl>()->bikeSetting;
    EXPECT_EQ(registry.Get(camera, "BikerMan"), eng::PathOf(setting.bikerMan->gameObject()));
    ASSERT_EQ(registry.Get(camera, "cameraSwitchView").size(), setting.cameraSwitchView.size());

    registry.Call(switcher, "CurrentBikeActive", nlohmann::json::array({2}));
    EXPECT_EQ(controlled(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(registry.Get(camera, "target"), eng::PathOf(bikes[2]));

    // A button for a bike that is not there keeps the bike in control (logged).
    registry.Call(switcher, "CurrentBikeActive", nlohmann::json::array({3}));
    // With three bikes the valid indexes are 0 to 2, so the two calls try one past the end and one
    // below the start.
    registry.Call(switcher, "CurrentBikeActive", nlohmann::json::array({-1}));
    EXPECT_EQ(controlled(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(registry.Get(camera, "target"), eng::PathOf(bikes[2]));
}
