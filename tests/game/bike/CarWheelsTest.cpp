#include "bike/CarWheels.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/traffic/TrafficAgent.h"
#include "scenes/CarModels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace
{

// The turn of an axle about +X, from where its spoke's top went.
float Turned(const Transform* axle)
{
    const Vec3 up = axle->localRotation() * Vec3(0.0f, 1.0f, 0.0f);
    return std::atan2(up.z, up.y);
}

} // namespace

// A traffic car out of view leaves its wheels as they stood, and back in view they turn on from
// there by what it rolls from then on (not by the roll while it was unseen). Switched off, or
// without a traffic agent, the wheels follow every frame.
TEST(CarWheels, AnUnseenTrafficCarLeavesItsWheelsAndTurnsThemOnWhenSeen)
{
    struct Case
    {
        const char* name;
        bool agent;
        bool onlyWhenSeen;
        float unseenRoll; // m the wheels count while the car is out of view
    };
    const Case cases[] = {{"traffic car", true, true, 0.0f},
                          {"traffic car, switched off", true, false, 0.1f},
                          {"no agent", false, true, 0.1f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        GameObject* car = GameObject::Create("Car");
        TrafficAgent* agent = c.agent ? car->AddComponent<TrafficAgent>() : nullptr;
        game::AddCarLook(car, game::CarStyle::Saloon, Color{0.5f, 0.5f, 0.5f, 1.0f}, false);
        auto* wheels = car->GetComponent<game::CarWheels>();
        ASSERT_NE(wheels, nullptr);
        wheels->turnOnlyWhenSeen = c.onlyWhenSeen;
        const Transform* front = car->transform()->Find("Front Wheels");
        const Transform* rear = car->transform()->Find("Rear Wheels");
        runtime.StepFrames(1, 1.0f / 60.0f);
        const auto roll = [&](int frames)
        {
            for (int f = 0; f < frames; ++f)
            {
                car->transform()->SetPosition(car->transform()->position() + Vec3(0.0f, 0.0f, 0.02f));
                runtime.StepFrames(1, 1.0f / 60.0f);
            }
        };
        const auto expectTurn = [&](float metres)
        {
            const float turn = metres / wheels->radius;
            EXPECT_NEAR(std::remainder(wheels->angle(), 6.2831853f), turn, 1e-3f);
            EXPECT_NEAR(Turned(front), turn, 1e-3f);
            EXPECT_NEAR(Turned(rear), turn, 1e-3f);
        };
        roll(5);
        expectTurn(0.1f);
        if (agent != nullptr) agent->track().inView = false;
        roll(5);
        expectTurn(0.1f + c.unseenRoll);
        if (agent != nullptr) agent->track().inView = true;
        runtime.StepFrames(1, 1.0f / 60.0f); // seen again, standing still
        expectTurn(0.1f + c.unseenRoll);
        roll(5);
        expectTurn(0.2f + c.unseenRoll);
    }
}
