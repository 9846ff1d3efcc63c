#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "scenes/BuildList.h"

#include <gtest/gtest.h>

using namespace eng;

namespace
{
class TriggerProbe : public Behaviour
{
public:
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider* other) override { entered.push_back(other->gameObject()->tag()); }
};
} // namespace

// The level scene's water and finish volumes are triggers a falling body reports by tag.
TEST(ProvingGround, WaterAndEndPointsAreTaggedTriggers)
{
    Runtime runtime;
    game::RegisterBuildList(runtime.scenes());
    runtime.LoadSceneNow("Game Play");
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
    ball->transform()->SetPosition(water->transform()->position() + Vec3(0.0f, 4.0f, 0.0f));
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* probe = ball->AddComponent<TriggerProbe>();
    runtime.StepFrames(90, 1.0f / 60.0f);
    EXPECT_EQ(probe->entered, (std::vector<std::string>{"Water"}));
}
