/*
 * Gives static access to the clocks of the current runtime. The calls read the shared TimeState
 * afresh each time, so their answers change with the frame or fixed step. Apart from the time
 * scale, nothing is written here.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <fmt/format.h>

namespace eng
{

namespace
{
TimeState& State()
{
    return Runtime::Current().time();
}
} // namespace

float Time::deltaTime()
{
    return State().deltaTime;
}
float Time::unscaledDeltaTime()
{
    return State().unscaledDeltaTime;
}
float Time::time()
{
    return static_cast<float>(State().time);
}
float Time::unscaledTime()
{
    return static_cast<float>(State().unscaledTime);
}
float Time::fixedTime()
{
    return static_cast<float>(State().fixedTime);
}
float Time::realtimeSinceStartup()
{
    return static_cast<float>(State().realtimeSinceStartup);
}
float Time::timeScale()
{
    return State().timeScale;
}
uint64_t Time::frameCount()
{
    return State().frameCount;
}
bool Time::inFixedTimeStep()
{
    return State().inFixedTimeStep;
}
// Near 262144 s a float moves in steps of 1/32 s, longer than a 60 Hz frame, so precise waits need
// the double.
double Time::timeExact()
{
    return State().time;
}
double Time::realtimeExact()
{
    return State().realtimeSinceStartup;
}

float Time::timeSinceLevelLoad()
{
    Runtime& runtime = Runtime::Current();
    Scene* scene = runtime.scenes().activeScene();
    // Subtracted as doubles and narrowed afterwards, which keeps small differences exact late in a
    // session. Without an active scene the whole game time is returned.
    double since = scene == nullptr ? runtime.time().time : runtime.time().time - scene->activationTime();
    return static_cast<float>(since);
}

void Time::SetTimeScale(float scale)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(scale >= 0.0f) || scale > 100.0f)
    {
        Log::Error(fmt::format("Time scale {} is outside 0..100; it stays at {}", scale, State().timeScale));
        return;
    }
    State().timeScale = scale;
}

} // namespace eng
