#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace game
{

// The garage camera: each frame it moves its object a share `t` of the way (vector slerp about
// the world origin for the position, quaternion slerp for the rotation) from where it is to the
// display position `num` among the children of `parent`, so a glide starts fast, slows down and
// sits on the target `time2reach` seconds after the last move.
class CamLerp : public eng::Behaviour
{
public:
    eng::Ref<eng::Transform> parent; // children, in bike order, are the display positions
    float t = 0.0f;                  // share of the way this frame; reset to 0 by every move
    float time2reach = 5.0f;         // s until the camera sits on the target
    int num = 0;                     // index of the target display position

    void Update() override;

    void OnNext();
    void OnPrevious();

    static void Bind(eng::Binder<CamLerp>& b);

private:
    int LastIndex() const;

    bool mWarnedIndex = false;
};

} // namespace game
