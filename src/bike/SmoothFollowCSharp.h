#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// A secondary view that trails the bike in play: its yaw and height follow the bike's with
// damping, it stays `distance` behind, and it looks at the bike.
class SmoothFollowCSharp : public eng::Behaviour
{
public:
    eng::Ref<eng::Transform> target;   // the followed transform (the tagged object's, each frame)
    float distance = 6.0f;             // m behind, horizontally
    float height = 1.5f;               // m above the target
    float heightDamping = 2.0f;        // 1/s
    float rotationDamping = 3.0f;      // 1/s
    eng::Ref<eng::GameObject> tempObj; // the object tagged "Player" found before the first frame

    void Start() override;
    void LateUpdate() override;

    static void Bind(eng::Binder<SmoothFollowCSharp>& b);
};

} // namespace game
