#pragma once

#include "platform/engine/GameObject.h"
#include "platform/math/Random.h"

namespace game
{

// A passer-by for the traffic's pool, named "Pedestrian <index>" under `parent`: an adult of
// 1.6 to 1.9 m on the shared human skeleton (a child "Rig" scaled to the height) in clothes,
// skin and hair drawn from `looks`, with its animator running the walking controller, the
// traffic parts (capsule, body, AI component) and a PedestrianController to walk it.
eng::GameObject* BuildPedestrian(int index, eng::Transform* parent, eng::Random& looks);

// The stream a pooled pedestrian's looks come from: the traffic's seed and its index, so a seed
// dresses the same crowd every run.
eng::Random PedestrianLooks(int index);

} // namespace game
