/*
 * Measures paths made of points and answers questions about positions on them in metres from the
 * start. LaneGraph::Finish fills each lane's and sidewalk's running distances and length;
 * PointAlong, DirectionAlong, NearestAlong and the crossing functions work from those, so Finish
 * has to run first and again whenever points change. Validate checks the finished graph's indices
 * and measures and returns its complaints as text. Loops are closed by an extra distance entry,
 * not by an extra point.
 */
#include "platform/traffic/LaneGraph.h"

#include "platform/math/Mathf.h"
#include "platform/math/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace eng
{

namespace
{
// Entry i is the distance from the start to point i. A loop gets one more entry for the way back
// to the first point: a 10 m square gives 0, 10, 20, 30, 40 for its four points. No points give no
// entries.
std::vector<float> Cumulative(const std::vector<Vec3>& points, bool loop)
{
    std::vector<float> along(points.size() + (loop && !points.empty() ? 1 : 0), 0.0f);
    for (size_t i = 1; i < along.size(); ++i)
        along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i % points.size()]);
    return along;
}

// The segment index whose span holds `distance`.
size_t SegmentAt(const std::vector<float>& along, float distance)
{
    // Takes the last entry not beyond the distance, capped so that a segment follows it. With 0,
    // 10, 20, distance 10 falls in segment 1, and so does 20, the very end. Needs at least two
    // entries, or size() - 2 wraps round.
    auto it = std::upper_bound(along.begin(), along.end(), distance);
    size_t i = it == along.begin() ? 0 : static_cast<size_t>(it - along.begin()) - 1;
    return std::min(i, along.size() - 2);
}

bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void CheckPoints(const std::vector<Vec3>& points, float length, const std::string& what,
                 std::vector<std::string>& errors)
{
    if (points.size() < 2) errors.push_back(what + ": fewer than 2 points");
    for (const Vec3& p : points)
        if (!IsFinite(p)) errors.push_back(what + ": a point is not finite");
    // Written as a negation so that a NaN length is reported too. The length comes from Finish, so
    // a graph not yet finished fails here.
    if (points.size() >= 2 && !(length > 0.01f)) errors.push_back(what + ": no length");
}

constexpr float kKerbStep = 0.3f; // m of slope the step off or onto a kerb takes

float HorizontalDistance(const Vec3& a, const Vec3& b)
{
    return std::hypot(b.x - a.x, b.z - a.z);
}

// The kerbs of a crossing whose sidewalks exist: a finite road height, and kerbs inside it.
void CheckKerbs(const LaneGraph& graph, const Crossing& c, const std::string& what,
                std::vector<std::string>& errors)
{
    if (!c.kerbs) return;
    if (!std::isfinite(c.roadHeight)) errors.push_back(what + ": the road's height is not finite");
    const float length = HorizontalDistance(CrossingEndA(graph, c), CrossingEndB(graph, c));
    // The negated test also catches NaN. The 0.01 m of slack allows for rounding where the two
    // kerbs meet.
    if (!(c.kerbA >= 0.0f && c.kerbB >= 0.0f && c.kerbA + c.kerbB <= length + 0.01f))
        errors.push_back(
            fmt::format("{}: kerbs {} and {} m in do not fit its {} m", what, c.kerbA, c.kerbB, length));
    // A refuge exists only if refugeTo exceeds refugeFrom; otherwise its other values are not
    // examined.
    if (c.refugeTo > c.refugeFrom &&
        !(std::isfinite(c.refugeHeight) && c.refugeFrom >= c.kerbA && c.refugeTo <= length - c.kerbB + 0.01f))
        errors.push_back(what + ": its refuge lies outside the road or has no finite height");
}
} // namespace

// Overwrites the earlier results, so it can be run again after points are edited. A path without
// points gets length 0.
void LaneGraph::Finish()
{
    for (Lane& lane : lanes)
    {
        lane.along = Cumulative(lane.points, false);
        lane.length = lane.along.empty() ? 0.0f : lane.along.back();
    }
    for (Sidewalk& walk : sidewalks)
    {
        walk.along = Cumulative(walk.points, walk.loop);
        walk.length = walk.along.empty() ? 0.0f : walk.along.back();
    }
}

// Gathers problems instead of stopping at the first; an empty list means none was found. It
// changes nothing in the graph.
std::vector<std::string> LaneGraph::Validate() const
{
    std::vector<std::string> errors;
    const int laneCount = static_cast<int>(lanes.size());
    for (int i = 0; i < laneCount; ++i)
    {
        const Lane& lane = lanes[static_cast<size_t>(i)];
        std::string what = fmt::format("lane {}", i);
        CheckPoints(lane.points, lane.length, what, errors);
        if (!(lane.speedLimit > 0.0f && lane.speedLimit < 100.0f))
            errors.push_back(what + ": speed limit outside 0..100 m/s");
        for (int next : lane.next)
            if (next < 0 || next >= laneCount)
                errors.push_back(fmt::format("{}: next lane {} does not exist", what, next));
        if (lane.priority.size() != lane.priorityBeyond.size())
            errors.push_back(what + ": priority lanes and their distances differ in number");
        for (int other : lane.priority)
            if (other < 0 || other >= laneCount)
                errors.push_back(fmt::format("{}: priority lane {} does not exist", what, other));
        // A negative light means the lane has none, so its group is not checked. The test for too
        // large an index comes first, which keeps the lookup of the light's groups within the
        // array.
        if (lane.light >= static_cast<int>(lights.size()))
            errors.push_back(fmt::format("{}: light {} does not exist", what, lane.light));
        else if (lane.light >= 0 &&
                 (lane.lightGroup < 0 || lane.lightGroup >= lights[static_cast<size_t>(lane.light)].groups))
            errors.push_back(
                fmt::format("{}: light group {} outside the light's groups", what, lane.lightGroup));
    }
    for (size_t i = 0; i < sidewalks.size(); ++i)
        CheckPoints(sidewalks[i].points, sidewalks[i].length, fmt::format("sidewalk {}", i), errors);
    const int walkCount = static_cast<int>(sidewalks.size());
    for (size_t i = 0; i < crossings.size(); ++i)
    {
        const Crossing& c = crossings[i];
        std::string what = fmt::format("crossing {}", i);
        if (c.sidewalkA < 0 || c.sidewalkA >= walkCount || c.sidewalkB < 0 || c.sidewalkB >= walkCount)
            errors.push_back(what + ": a sidewalk does not exist");
        if (c.lanes.size() != c.laneAlong.size())
            errors.push_back(what + ": lanes and their positions differ in number");
        for (int lane : c.lanes)
            if (lane < 0 || lane >= laneCount)
                errors.push_back(fmt::format("{}: lane {} does not exist", what, lane));
        // CheckKerbs looks up both sidewalks to find the crossing's ends, so it runs only when
        // both indices exist.
        if (c.sidewalkA >= 0 && c.sidewalkA < walkCount && c.sidewalkB >= 0 && c.sidewalkB < walkCount)
            CheckKerbs(*this, c, what, errors);
    }
    for (size_t i = 0; i < lights.size(); ++i)
        if (lights[i].groups < 1 || lights[i].groups > 8)
            errors.push_back(fmt::format("light {}: groups outside 1..8", i));
    return errors;
}

Vec3 PointAlong(const std::vector<Vec3>& points, const std::vector<float>& along, float distance)
{
    // Too short to have a segment: the single point is the answer, or the origin if there is none.
    if (along.size() < 2) return points.empty() ? Vec3(0.0f) : points.front();
    distance = std::clamp(distance, 0.0f, along.back());
    size_t i = SegmentAt(along, distance);
    float span = along[i + 1] - along[i];
    // Two equal points in a row make a span of 0; the start of the segment is then used instead of
    // dividing by it.
    float t = span > 0.0f ? (distance - along[i]) / span : 0.0f;
    // The remainder leads from a loop's last point back to its first. On the 10 m square, distance
    // 35 falls in segment 3, halfway from point 3 to point 0.
    return Vector3::LerpUnclamped(points[i], points[(i + 1) % points.size()], t);
}

Vec3 DirectionAlong(const std::vector<Vec3>& points, const std::vector<float>& along, float distance)
{
    if (along.size() < 2) return Vector3::forward;
    // Exactly on a corner this gives the direction of the segment that begins there; at the end of
    // the path, that of the last segment.
    size_t i = SegmentAt(along, std::clamp(distance, 0.0f, along.back()));
    return Vector3::Normalize(points[(i + 1) % points.size()] - points[i]);
}

// Tries each segment, dropping p onto it and holding the result between its ends. Nearness is
// judged in x and z only, so a point above or below the path still matches, yet the distance
// returned is measured along the path, slopes included. For a segment from (0, 0, 0) to (10, 0, 0)
// and p = (4, 5, 3), t is 40 / 100 = 0.4 and the result 4. Of equally near places the earliest
// wins; without segments the result is 0.
float NearestAlong(const std::vector<Vec3>& points, const std::vector<float>& along, const Vec3& p)
{
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < along.size(); ++i)
    {
        Vec3 a = points[i];
        Vec3 b = points[(i + 1) % points.size()];
        Vec3 ab(b.x - a.x, 0.0f, b.z - a.z);
        float span = Vector3::Dot(ab, ab);
        float t = span > 0.0f
                      ? std::clamp(Vector3::Dot(Vec3(p.x - a.x, 0.0f, p.z - a.z), ab) / span, 0.0f, 1.0f)
                      : 0.0f;
        Vec3 q = a + (b - a) * t;
        float d = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = along[i] + t * (along[i + 1] - along[i]);
        }
    }
    return best;
}

// Brings a distance back onto the sidewalk: an open one stops at its ends, a loop goes round. On a
// 40 m loop, 45 becomes 5; fmod keeps the sign, so −5 stays −5 and has 40 added to give 35.
float WrapAlong(const Sidewalk& sidewalk, float distance)
{
    if (!(sidewalk.length > 0.0f)) return 0.0f;
    if (!sidewalk.loop) return std::clamp(distance, 0.0f, sidewalk.length);
    float wrapped = std::fmod(distance, sidewalk.length);
    return wrapped < 0.0f ? wrapped + sidewalk.length : wrapped;
}

// Needs a valid sidewalkA and a finished graph; the index is not checked here.
Vec3 CrossingEndA(const LaneGraph& graph, const Crossing& crossing)
{
    const Sidewalk& walk = graph.sidewalks[static_cast<size_t>(crossing.sidewalkA)];
    return PointAlong(walk.points, walk.along, crossing.alongA);
}

Vec3 CrossingEndB(const LaneGraph& graph, const Crossing& crossing)
{
    const Sidewalk& walk = graph.sidewalks[static_cast<size_t>(crossing.sidewalkB)];
    return PointAlong(walk.points, walk.along, crossing.alongB);
}

float CrossingHeight(const Crossing& crossing, const Vec3& endA, const Vec3& endB, float fromA)
{
    const float length = HorizontalDistance(endA, endB);
    // Without kerbs the height runs evenly from end to end. Ends at the same spot would divide by
    // zero, so B's height is returned.
    if (!crossing.kerbs) return length > 0.0f ? Mathf::Lerp(endA.y, endB.y, fromA / length) : endB.y;
    // Down off kerb A over the first stride past it; up onto kerb B over the last before it.
    const float roadMiddle = crossing.kerbA + 0.5f * (length - crossing.kerbA - crossing.kerbB);
    // Each half of the road is shaped by its own kerb. With 11 m between the ends and both kerbs 2
    // m in, the halves meet at 5.5; at 2.15 the fraction is 0.15 / 0.3, halfway down from A, and
    // at 8.85 halfway up to B. On the pavements the fraction is negative and in mid-road above 1,
    // so this depends on Lerp holding it to 0..1.
    const float road =
        fromA < roadMiddle
            ? Mathf::Lerp(endA.y, crossing.roadHeight, (fromA - crossing.kerbA) / kKerbStep)
            : Mathf::Lerp(endB.y, crossing.roadHeight, (length - crossing.kerbB - fromA) / kKerbStep);
    if (!(crossing.refugeTo > crossing.refugeFrom)) return road;
    // Up onto the refuge over the stride before its edge, down again over the one after.
    const float intoRefuge = std::min(fromA - crossing.refugeFrom, crossing.refugeTo - fromA);
    // For a refuge from 5 to 6 m, the fraction is 0 at 4.7, 0.5 at 4.85 and 1 at 5, so the full
    // height is reached at the edge and kept until 6. It blends from the road's height found
    // above, not from roadHeight, so a refuge close to a kerb joins its slope without a jump.
    return Mathf::Lerp(road, crossing.refugeHeight, intoRefuge / kKerbStep + 1.0f);
}

} // namespace eng
