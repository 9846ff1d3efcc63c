#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

namespace game
{

// Turns a mirror's camera to look from the mirror back past `target` (both under the same
// parent), offset by `position`.
class RearLookAt : public eng::Behaviour
{
public:
    eng::Ref<eng::Transform> target;
    eng::Vec3 position{0.0f}; // offset added to the look direction (parent space)

    void Update() override;

    static void Bind(eng::Binder<RearLookAt>& b);
};

} // namespace game
