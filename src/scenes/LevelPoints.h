#pragma once

#include "platform/math/Types.h"
#include "scenes/GamePlayScene.h"

#include <vector>

namespace game
{

// Where one level starts and ends: both on the road surface, the spawn facing along its lane.
struct LevelPointPlace
{
    eng::Vec3 spawn{0.0f};
    eng::Vec3 spawnForward{0.0f, 0.0f, 1.0f};
    eng::Vec3 parking{0.0f};
    eng::Vec3 parkingForward{0.0f, 0.0f, 1.0f};
};

// The bike's root rides this far above the road when its wheels touch it at rest (m).
inline constexpr float kBikeRestHeight = 0.5f;

// The holders "Spawn Points" and "Parking Points" with one child per place, level 1 first: each
// spawn at the bike's rest height above its place, each parking point a painted bay `bayWidth`
// across with a beacon and its "EndPoint" trigger, whose first child shows on arrival.
void BuildLevelPoints(GamePlayLayout& layout, const std::vector<LevelPointPlace>& places, float bayWidth);

} // namespace game
