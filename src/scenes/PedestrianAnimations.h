#pragma once

#include "platform/animation/AnimatorController.h"

#include <memory>

namespace game
{

// A walking person's controller for a standing skeleton made by MakeHumanSkeleton: parameters
// "Speed" (0 standing … 1 running), "AngularSpeed" (degrees/s, positive to the right) and
// "Direction" (degrees); layer "Locomotion" with the states "Idle" (breathing, weight shifting),
// "WalkRun" (a slow walk, a walk and a run blended by "Speed"), "TurnOnSpot" (stepping round
// while standing, left or right by "Direction"), and "PlantNTurnLeft" / "PlantNTurnRight" (a
// foot planted to swing round a sharp turn while walking).
std::shared_ptr<eng::AnimatorController>
MakePedestrianController(std::shared_ptr<const eng::Skeleton> skeleton);

// What the controller's transitions compare, so a walker's inputs can be chosen to reach them.
struct PedestrianThresholds
{
    static constexpr float kStartWalking = 0.1f;   // "Speed" above it leaves Idle
    static constexpr float kStopWalking = 0.05f;   // "Speed" below it goes back to Idle
    static constexpr float kTurnOnSpot = 100.0f;   // |"AngularSpeed"| standing that starts a turn
    static constexpr float kTurnDone = 40.0f;      // |"AngularSpeed"| below it ends a turn on the spot
    static constexpr float kPlantAndTurn = 150.0f; // |"AngularSpeed"| walking that plants a foot
    static constexpr float kPlantDone = 60.0f;     // |"AngularSpeed"| below it walks on
};

} // namespace game
