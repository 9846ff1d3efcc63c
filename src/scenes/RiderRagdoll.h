#pragma once

#include "platform/engine/Transform.h"

namespace game
{

// Rigid bodies, colliders and joints on a human rig's bones (below `rigRoot`), all on the Rider
// layer: pelvis, chest, head, upper and lower arms and legs, about 75 kg in all, joined by
// cone-twist joints (back, neck, shoulders, hips) and hinges (elbows, knees) within human
// ranges counted from the bind pose. Built kinematic with colliders and joints off, as while riding;
// an `eng::Ragdoll` on the root switches it. Returns the number of bodies.
int AddRagdoll(eng::Transform* rigRoot);

} // namespace game
