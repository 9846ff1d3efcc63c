/*
 * Times the engine's math routines one at a time: Euler and quaternion conversions, angle damping,
 * look rotation, camera projection and integer random draws. Benchmarks that need varied input
 * fill 1024 values from a fixed seed before the timed loop, then step through them with a wrapping
 * index. Results go to DoNotOptimize, so the compiler can't drop the work being measured.
 */
#include "platform/math/CameraMath.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/VectorMath.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace eng;

namespace
{

// Inputs are drawn up front so the loops measure the math, not the generator.
std::vector<Vec3> RandomAngles(size_t count)
{
    // The fixed seed gives repeated runs the same angles, so their timings compare like with like.
    Random r(11);
    std::vector<Vec3> out(count);
    for (Vec3& v : out)
        v = Vec3(r.Range(-180.0f, 180.0f), r.Range(-180.0f, 180.0f), r.Range(-180.0f, 180.0f));
    return out;
}

void BM_EulerThenRotate(benchmark::State& state)
{
    std::vector<Vec3> angles = RandomAngles(1024);
    size_t i = 0;
    for (auto _ : state)
    {
        // Masking with 1023 wraps the index without a division and works because 1024 is a power
        // of two: i = 1025 reads entry 1.
        Vec3 v = Quaternion::Rotate(Quaternion::Euler(angles[i & 1023]), Vector3::forward);
        benchmark::DoNotOptimize(v);
        ++i;
    }
}
BENCHMARK(BM_EulerThenRotate);

void BM_EulerAnglesRoundTrip(benchmark::State& state)
{
    std::vector<Vec3> angles = RandomAngles(1024);
    size_t i = 0;
    for (auto _ : state)
    {
        Vec3 e = Quaternion::EulerAngles(Quaternion::Euler(angles[i & 1023]));
        benchmark::DoNotOptimize(e);
        ++i;
    }
}
BENCHMARK(BM_EulerAnglesRoundTrip);

void BM_SmoothDampAngle(benchmark::State& state)
{
    float value = 350.0f;
    float velocity = 0.0f;
    float target = 10.0f;
    for (auto _ : state)
    {
        // Starting at 350 with a target of 10 crosses the wrap, a turn of 20 degrees rather than
        // 340. Value and velocity carry over between iterations, so each step continues the last.
        value = Mathf::SmoothDampAngle(value, target, velocity, 0.3f, Mathf::Infinity, 0.02f);
        target += 0.7f; // keep the spring moving so the overshoot branch is not the only path taken
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_SmoothDampAngle);

void BM_LookRotation(benchmark::State& state)
{
    Random r(5);
    std::vector<Vec3> dirs(1024);
    for (Vec3& d : dirs)
        d = r.OnUnitSphere();
    size_t i = 0;
    for (auto _ : state)
    {
        Quat q = Quaternion::LookRotation(dirs[i & 1023]);
        benchmark::DoNotOptimize(q);
        ++i;
    }
}
BENCHMARK(BM_LookRotation);

void BM_WorldToViewportPoint(benchmark::State& state)
{
    CameraProjection proj;
    Random r(3);
    std::vector<Vec3> points(1024);
    // Points fill a ball of radius 100 around the origin while the camera sits near its middle, so
    // they fall behind the camera as well as in front.
    for (Vec3& p : points)
        p = r.InsideUnitSphere() * 100.0f;
    Vec3 camPos(0.0f, 5.0f, -10.0f);
    Quat camRot = Quaternion::Euler(15.0f, 30.0f, 0.0f);
    size_t i = 0;
    for (auto _ : state)
    {
        Vec3 v = WorldToViewportPoint(proj, camPos, camRot, points[i & 1023]);
        benchmark::DoNotOptimize(v);
        ++i;
    }
}
BENCHMARK(BM_WorldToViewportPoint);

void BM_RandomRangeInt(benchmark::State& state)
{
    Random r(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.Range(0, 1000));
}
BENCHMARK(BM_RandomRangeInt);

} // namespace
