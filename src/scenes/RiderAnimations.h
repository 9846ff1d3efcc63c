#pragma once

#include "platform/animation/AnimatorController.h"

#include <memory>

namespace game
{

// The rider's controller for a skeleton made by MakeHumanSkeleton: parameters "speed" (speed
// units, negative when reversing), "right" (−1 … 1, steering lean) and "grounded"; layer "Rider"
// with the states "Riding" (lean blended by "right", tuck by "speed"), "Stopped" (left foot put
// down, below 1 speed unit either way) and "Airborne" (a brace while not grounded).
std::shared_ptr<eng::AnimatorController> MakeRiderController(std::shared_ptr<const eng::Skeleton> skeleton);

// Speed (speed units) at which the rider is fully tucked.
inline constexpr float kRiderTuckSpeed = 100.0f;

} // namespace game
