#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

namespace eng
{
class TrafficAgent;
class Transform;
} // namespace eng

namespace game
{

// Turns a car's two axles (each holding its pair of wheel meshes) by the distance the car has
// rolled along its own forward since the last frame: angle = distance / radius. A jump of more
// than a few metres in one frame is a car put somewhere new, not rolling, and turns nothing.
// A traffic car the spawner saw out of view last step does nothing here: its wheels are not
// seen, and they turn on from where they stood the frame it is back in view.
class CarWheels : public eng::Behaviour
{
public:
    eng::Ref<eng::Transform> frontAxle;
    eng::Ref<eng::Transform> rearAxle;
    float radius = 0.32f;         // m
    bool turnOnlyWhenSeen = true; // false: the axles turn every frame, seen or not

    // The wheels' turn about the axle, radians in [0, 2π).
    float angle() const { return mAngle; }

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    static void Bind(eng::Binder<CarWheels>& b);

private:
    bool Seen() const;

    eng::Ref<eng::TrafficAgent> mAgent;
    eng::Vec3 mLast{0.0f};
    float mAngle = 0.0f;
    bool mUnseen = false; // out of view last frame: mLast is stale
};

} // namespace game
