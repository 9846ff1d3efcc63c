#pragma once

// What the garage shows of each bike: its price and its four stat ratings. The rows follow the
// bike catalogue (BikeModels(), the level scene's vehicleList) index for index and name for
// name; the ratings are computed from each bike's measured ride (the README's Bikes table), so
// a retune that changes those numbers moves the bars.

#include <span>
#include <string_view>

namespace game
{

// A bike's ride as measured on the proving ground (speed units), the README's Bikes table; the
// ride test holds these copies to what it measures.
struct MeasuredRide
{
    float topSpeed;       // full throttle, drive and drag in balance
    float secondsTo75;    // from rest, full throttle
    float brakeFrom75;    // m, throttle pulled fully back
    float turnRadiusAt30; // m, full lock
};

struct GarageRow
{
    std::string_view name; // the catalogue's own name of the bike at this index
    int price;             // cash; the first bike is free and always owned
    MeasuredRide ride;
};

std::span<const GarageRow> GarageRows();

// Ratings 0..100 for the stat bars.
int SpeedRating(const MeasuredRide& ride);
int AccelerationRating(const MeasuredRide& ride);
int HandlingRating(const MeasuredRide& ride);
int GripRating(const MeasuredRide& ride);

} // namespace game
