#pragma once

// What the menus' 3D stages share: their light, their camera and placing things on a circle.

#include "platform/engine/GameObject.h"
#include "platform/math/Types.h"

namespace game
{

// A sun of `intensity` from high up, shining toward `yawDegrees` round Y (0: toward +Z), the
// ambient light `ambient`, no fog.
void StageLighting(float intensity, const eng::Color& ambient, float yawDegrees);

// The main camera of a stage, clearing to `background`.
eng::GameObject* StageCamera(const eng::Color& background);

// The point `radius` m from the origin at `degrees` round Y from +Z, `height` m up.
eng::Vec3 OnCircle(float radius, float degrees, float height);

} // namespace game
