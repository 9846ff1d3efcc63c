#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

namespace game
{

// Follows the bike in play from behind and above until the level's own follow camera takes
// over; it looks for the active object tagged "Player" whenever it has none.
class ChaseCamera : public eng::Behaviour
{
public:
    float distance = 6.5f;    // m behind the bike
    float height = 2.6f;      // m above it
    float lookHeight = 1.0f;  // m above the bike's origin the camera aims at
    float smoothTime = 0.25f; // s for the position to catch up

    void LateUpdate() override;

    static void Bind(eng::Binder<ChaseCamera>& b);

private:
    eng::Ref<eng::GameObject> mTarget;
    eng::Vec3 mVelocity{0.0f};
    bool mPlaced = false;
};

} // namespace game
