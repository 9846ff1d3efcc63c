/*
 * Builds the waits a routine can co_await and hands them to the scheduler through the routine's
 * promise. Each constructor fills in a RoutineWait, and suspending stamps it with the current
 * frame and moves it into the promise. Awaiting another routine becomes a predicate wait on a flag
 * that the scheduler returns for the child.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace eng
{

namespace detail
{
void WaitAwaiter::await_suspend(Routine::Handle handle)
{
    wait.setOnFrame = Time::frameCount();
    handle.promise().wait = std::move(wait);
}
} // namespace detail

WaitForSeconds::WaitForSeconds(float seconds)
{
    // The deadline is fixed when the wait is constructed, not when it is awaited, so time spent
    // between the two counts.
    wait.kind = RoutineWait::Kind::GameTime;
    wait.until = Time::timeExact() + static_cast<double>(seconds);
}

WaitForSecondsRealtime::WaitForSecondsRealtime(float seconds)
{
    wait.kind = RoutineWait::Kind::RealTime;
    wait.until = Time::realtimeExact() + static_cast<double>(seconds);
}

NextFrame::NextFrame()
{
    wait.kind = RoutineWait::Kind::NextFrame;
}

WaitForEndOfFrame::WaitForEndOfFrame()
{
    wait.kind = RoutineWait::Kind::EndOfFrame;
}

WaitUntil::WaitUntil(std::function<bool()> condition)
{
    wait.kind = RoutineWait::Kind::Predicate;
    wait.predicate = std::move(condition);
}

WaitWhile::WaitWhile(std::function<bool()> condition)
{
    wait.kind = RoutineWait::Kind::Predicate;
    wait.predicate = [condition = std::move(condition)] { return !condition(); };
}

WaitForLoad::WaitForLoad(std::shared_ptr<AsyncOperation> operation)
{
    wait.kind = RoutineWait::Kind::Predicate;
    // A null or cancelled operation also ends the wait; otherwise the routine would hang.
    wait.predicate = [operation = std::move(operation)]
    { return !operation || operation->isDone() || operation->cancelled(); };
}

bool Routine::await_ready()
{
    return done();
}

void Routine::await_suspend(Handle awaiting)
{
    // Release gives up the handle, so this Routine's destructor can't destroy a coroutine the
    // scheduler now runs.
    std::shared_ptr<bool> childDone = Runtime::Current().scheduler().StartChild(Release());
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Predicate;
    wait.setOnFrame = Time::frameCount();
    wait.predicate = [childDone] { return *childDone; };
    awaiting.promise().wait = std::move(wait);
}

} // namespace eng
