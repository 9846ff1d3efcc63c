#include "scenes/GarageCatalogue.h"

#include <algorithm>
#include <cmath>

namespace game
{

namespace
{
// Index for index with BikeModels(). Prices against the level rewards (950, 740, 620 or 350 by
// the time left): the second bike after two or three first completions, the last after most
// of the fifteen levels (see the README's economy table).
constexpr GarageRow kRows[] = {
    {"Street 125", 0, {151.5f, 15.56f, 147.2f, 24.3f}},
    {"Roadster 600", 1800, {215.1f, 13.30f, 127.8f, 20.8f}},
    {"Trail 450", 3600, {170.2f, 11.40f, 110.5f, 28.1f}},
    {"Superbike 1000", 7500, {240.2f, 10.14f, 100.0f, 14.6f}},
};

// Maps `value` from the range [worst, best] (either order) onto 0..100.
int Rate(float value, float worst, float best)
{
    const float share = (value - worst) / (best - worst);
    return static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * 100.0f));
}
} // namespace

std::span<const GarageRow> GarageRows()
{
    return kRows;
}

int SpeedRating(const MeasuredRide& ride)
{
    return Rate(ride.topSpeed, 0.0f, 250.0f);
}

int AccelerationRating(const MeasuredRide& ride)
{
    return Rate(ride.secondsTo100, 20.0f, 8.0f);
}

int HandlingRating(const MeasuredRide& ride)
{
    return Rate(ride.turnRadiusAt30, 40.0f, 10.0f);
}

int GripRating(const MeasuredRide& ride)
{
    return Rate(ride.stoppingFrom100, 180.0f, 80.0f);
}

} // namespace game
