#pragma once

#include "bike/Skidmarks.h"

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace game
{

// Lays a tyre mark section every physics step while its wheel slides sideways.
class WheelSkidmarks : public eng::Behaviour
{
public:
    eng::Ref<eng::GameObject> skidCaller; // root of the wheel's hierarchy, carries the rigid body
    float startSlipValue = 0.4f;          // sideways slip above which a mark is laid
    eng::Ref<Skidmarks> skidmarks;        // the level's marks
    int lastSkidmark = -1;                // this wheel's last section, -1 when no mark is open
    eng::Ref<eng::WheelCollider> wheel_col;

    void Start() override;
    void FixedUpdate() override;

    static void Bind(eng::Binder<WheelSkidmarks>& b);

private:
    eng::Ref<eng::Rigidbody> mBody; // skidCaller's rigid body
    bool mNoMarks = false;          // no Skidmarks object was found before the first frame
};

} // namespace game
