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
    {"Street 125", 0, {114.3f, 7.86f, 43.1f, 16.5f}},
    {"Trail 450", 1800, {148.1f, 6.56f, 46.4f, 13.4f}},
    {"Roadster 600", 3600, {179.8f, 5.06f, 44.5f, 10.8f}},
    {"Superbike 1000", 7500, {224.1f, 3.52f, 43.9f, 11.6f}},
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
    return Rate(ride.secondsTo75, 10.0f, 3.0f);
}

int HandlingRating(const MeasuredRide& ride)
{
    return Rate(ride.turnRadiusAt30, 20.0f, 8.0f);
}

int GripRating(const MeasuredRide& ride)
{
    return Rate(ride.brakeFrom75, 60.0f, 35.0f);
}

} // namespace game
