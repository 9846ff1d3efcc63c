#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/MeshRenderer.h"
#include "platform/traffic/TrafficLight.h"
#include "scenes/LampLook.h"

#include <gtest/gtest.h>

using namespace eng;

// A signal head's bulb shows its group's signal through the light's phases, and a bulb put in
// its place, or another group, is painted at once, the phase unchanged.
TEST(SignalLook, TheBulbFollowsItsGroupsSignalAndANewBulbIsPaintedAtOnce)
{
    Runtime runtime;
    auto* light = GameObject::Create("Lights")->AddComponent<TrafficLight>();
    light->groups = 2;
    GameObject* pole = GameObject::Create("Signal");
    auto* look = pole->AddComponent<game::SignalLook>();
    look->light = light;
    look->group = 1;
    auto* first = GameObject::Create("Head")->AddComponent<MeshRenderer>();
    look->bulb = first;
    struct Case
    {
        int phase;
        float red, green; // the bulb's colour
    };
    const Case cases[] = {{0, 1.0f, 0.1f},  // group 0 green: red for group 1
                          {3, 0.1f, 1.0f},  // group 1 green
                          {4, 1.0f, 0.7f},  // group 1 amber
                          {5, 1.0f, 0.1f},  // all red
                          {3, 0.1f, 1.0f}}; // green again
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.phase);
        light->phase = c.phase;
        runtime.StepFrames(1, 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(first->material().color.r, c.red);
        EXPECT_FLOAT_EQ(first->material().color.g, c.green);
        EXPECT_FLOAT_EQ(first->material().emissive.g, c.green);
    }
    auto* second = GameObject::Create("New Head")->AddComponent<MeshRenderer>();
    look->bulb = second;
    runtime.StepFrames(1, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(second->material().color.g, 1.0f);
    EXPECT_FLOAT_EQ(second->material().color.r, 0.1f);
    look->group = 0; // the same phase, red for the other group
    runtime.StepFrames(1, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(second->material().color.r, 1.0f);
}
