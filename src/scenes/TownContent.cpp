#include "platform/engine/Log.h"
#include "platform/traffic/TrafficNetwork.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LevelPoints.h"
#include "scenes/RoadRecovery.h"
#include "scenes/TownLevels.h"
#include "scenes/TownScene.h"
#include "scenes/TownSounds.h"

namespace game
{

using namespace eng;

namespace
{
constexpr float kSpotSpacing = 10.0f; // m between the road spots a fallen bike comes back to

// The plan and its routes are the same for every load: made once, kept for the process.
struct TownContentData
{
    TownPlan plan = MakeTownPlan();
    std::vector<LevelRoute> routes = PlanLevelRoutes(plan);
};

const TownContentData& Data()
{
    static const TownContentData data;
    return data;
}

std::vector<LevelPointPlace> Places(const std::vector<LevelRoute>& routes)
{
    std::vector<LevelPointPlace> places;
    for (const LevelRoute& route : routes)
        places.push_back(LevelPointPlace{.spawn = route.spawn,
                                         .spawnForward = route.spawnForward,
                                         .parking = route.parking,
                                         .parkingForward = route.parkingForward});
    return places;
}

// Points along every lane between junctions, facing the lane's way.
std::shared_ptr<const std::vector<RoadSpot>> Spots(const LaneGraph& graph)
{
    auto spots = std::make_shared<std::vector<RoadSpot>>();
    for (const Lane& lane : graph.lanes)
    {
        if (lane.inJunction) continue;
        for (float along = 0.5f * kSpotSpacing; along < lane.length; along += kSpotSpacing)
            spots->push_back(RoadSpot{.position = PointAlong(lane.points, lane.along, along),
                                      .forward = DirectionAlong(lane.points, lane.along, along)});
    }
    return spots;
}
} // namespace

void BuildTownContent(GamePlayLayout& layout)
{
    const TownContentData& data = Data();
    TownScene town = BuildTown(data.plan);
    layout.ground = town.root;
    layout.trafficSpawner = town.trafficSpawner;
    BuildTownAmbience(data.plan);
    BuildLevelPoints(layout, Places(data.routes), 2.0f * data.plan.streetHalfWidth);
    layout.roadSpots = Spots(data.plan.lanes);
}

} // namespace game
