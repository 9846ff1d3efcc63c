#pragma once

#include "platform/math/Types.h"

namespace eng
{

// A limb of two bones in world space: root (shoulder, hip), middle (elbow, knee), end (wrist,
// ankle).
struct TwoBoneChain
{
    Vec3 root{0.0f};
    Vec3 middle{0.0f};
    Vec3 end{0.0f};
};

// World rotations that take the limb onto the target: apply `rootDelta` to the root bone's world
// rotation, then `middleDelta` to the middle bone's (both premultiplied). The middle joint bends
// toward `poleHint` (a world direction, e.g. knees forward); a target out of reach stretches the
// limb straight toward it, and one too close folds it as far as the bone lengths allow. A hint
// along the target line falls back to the limb's own bend plane.
struct TwoBoneSolution
{
    Quat rootDelta{1.0f, 0.0f, 0.0f, 0.0f};
    Quat middleDelta{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 middle{0.0f}; // where the middle joint ends up
    Vec3 end{0.0f};    // where the end ends up
};

TwoBoneSolution SolveTwoBoneIK(const TwoBoneChain& chain, const Vec3& target, const Vec3& poleHint);

} // namespace eng
