/*
 * Runs delayed member calls and coroutines on behalf of behaviours, timed by the clocks and the
 * frame counter in Time. Both lists keep a life token next to the owner pointer, and the passes
 * check that token before they run an entry. Stopping or cancelling just sets a flag, and entries
 * leave the lists at the end of a pass, because the code being run may itself start, stop or
 * cancel work. A routine runs at once when started, later passes take it through Ready and Resume,
 * Finish marks its end, and Compact destroys its frame.
 */
#include "platform/engine/Scheduler.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <exception>

namespace eng
{

namespace
{
// Frame times are floats; a wait of 0.1 s must not miss its frame by a rounding error.
constexpr double kTimeTolerance = 1e-6;
} // namespace

// Suspended coroutine frames do not free themselves, so those still listed are destroyed here.
Scheduler::~Scheduler()
{
    for (auto& entry : mRoutines)
    {
        if (entry->handle) entry->handle.destroy();
    }
}

// The due time is absolute game time, compared with Time::timeExact(). A repeatRate of zero or
// less makes the call run once.
void Scheduler::AddInvoke(Behaviour* owner, Behaviour::Method method, double due, float repeatRate)
{
    mInvokes.push_back({owner, owner->Life(), method, due, repeatRate});
}

void Scheduler::CancelInvokes(const Behaviour* owner, Behaviour::Method method)
{
    for (InvokeEntry& entry : mInvokes)
    {
        // Flagged and not erased, because a method called by RunInvokes may cancel, and erasing
        // would shift the entries under that index loop.
        if (entry.owner == owner && (method == nullptr || entry.method == method)) entry.cancelled = true;
    }
}

bool Scheduler::IsInvoking(const Behaviour* owner, Behaviour::Method method) const
{
    return std::any_of(mInvokes.begin(), mInvokes.end(),
                       [&](const InvokeEntry& entry)
                       {
                           return !entry.cancelled && entry.life->alive && entry.owner == owner &&
                                  (method == nullptr || entry.method == method);
                       });
}

void Scheduler::RunInvokes()
{
    double now = Time::timeExact();
    // Calls added during this pass lie beyond count and wait for the next one, so a method that
    // reschedules itself with no delay cannot loop here forever.
    size_t count = mInvokes.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Copy: the call may schedule more, which reallocates the list.
        InvokeEntry entry = mInvokes[i];
        if (entry.cancelled || !entry.life->alive || now + kTimeTolerance < entry.due) continue;
        // The entry is updated before the call, so a cancel made by the method itself sticks. The
        // next due time builds on the old one, not on now, to avoid drift: due 1.0 at rate 0.5,
        // run at 1.02, is next due at 1.5.
        if (entry.repeatRate > 0.0f)
            mInvokes[i].due = entry.due + entry.repeatRate;
        else
            mInvokes[i].cancelled = true;
        Behaviour* owner = entry.owner;
        Behaviour::Method method = entry.method;
        Lifecycle::Guard(owner, "Invoke", [owner, method] { (owner->*method)(); });
    }
    mInvokes.erase(std::remove_if(mInvokes.begin(), mInvokes.end(),
                                  [](const InvokeEntry& e) { return e.cancelled || !e.life->alive; }),
                   mInvokes.end());
}

RoutineHandle Scheduler::Start(Behaviour* owner, Routine routine)
{
    if (!routine.valid()) return RoutineHandle();
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = mNextId++;
    entry->owner = owner;
    entry->life = owner->Life();
    // Release hands over the coroutine frame; from here on the scheduler has to destroy it.
    entry->handle = routine.Release();
    // The entry lives on the heap, so this pointer survives the vector growing when the routine
    // starts others.
    RoutineEntry* raw = entry.get();
    mRoutines.push_back(std::move(entry));
    // The routine runs until its first wait right away.
    if (!Resume(*raw)) Finish(*raw);
    return RoutineHandle(raw->id);
}

// The flag turns true when the child finishes, fails or is removed after a stop. With no routine
// being resumed, or no child, it comes back already true, so a caller that waits on it is not held
// up.
std::shared_ptr<bool> Scheduler::StartChild(Routine::Handle child)
{
    auto done = std::make_shared<bool>(false);
    if (mCurrent == nullptr || !child)
    {
        if (child) child.destroy();
        *done = true;
        return done;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = mNextId++;
    // The child takes its parent's owner and life token, so StopAll or the owner's end covers
    // both.
    entry->owner = mCurrent->owner;
    entry->life = mCurrent->life;
    entry->handle = child;
    entry->doneFlag = done;
    RoutineEntry* raw = entry.get();
    mRoutines.push_back(std::move(entry));
    RoutineEntry* parent = mCurrent;
    if (!Resume(*raw)) Finish(*raw);
    mCurrent = parent;
    return done;
}

void Scheduler::Stop(const Behaviour* owner, uint64_t id)
{
    for (auto& entry : mRoutines)
    {
        // A routine may stop itself while it runs, so its frame must outlive this call; Compact
        // frees it later.
        if (entry->owner == owner && entry->id == id) entry->stopped = true;
    }
}

void Scheduler::StopAll(const Behaviour* owner)
{
    for (auto& entry : mRoutines)
    {
        if (entry->owner == owner) entry->stopped = true;
    }
}

bool Scheduler::Ready(const RoutineEntry& entry, bool endOfFrame) const
{
    const RoutineWait& wait = entry.handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::EndOfFrame) return endOfFrame;
    if (endOfFrame) return false;
    // A wait set during this frame holds until a later one, even if its time has already come.
    if (Time::frameCount() <= wait.setOnFrame) return false;
    switch (wait.kind)
    {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame:
        return true;
    case RoutineWait::Kind::GameTime:
        return Time::timeExact() + kTimeTolerance >= wait.until;
    case RoutineWait::Kind::RealTime:
        return Time::realtimeExact() + kTimeTolerance >= wait.until;
    case RoutineWait::Kind::Predicate:
        return !wait.predicate || wait.predicate();
    case RoutineWait::Kind::EndOfFrame:
        return false;
    }
    return false;
}

bool Scheduler::Resume(RoutineEntry& entry)
{
    // Resumes can nest: when routine A starts B, mCurrent goes from A to B and back to A, so a
    // later StartChild in A still finds the right parent.
    RoutineEntry* previous = mCurrent;
    mCurrent = &entry;
    entry.running = true;
    entry.handle.promise().wait = RoutineWait{};
    entry.handle.resume();
    entry.running = false;
    mCurrent = previous;
    auto& promise = entry.handle.promise();
    if (promise.exception)
    {
        // Rethrowing is the way to reach the message inside the exception_ptr. The failure is
        // logged here and the false result makes the caller finish the routine.
        std::exception_ptr error = promise.exception;
        promise.exception = nullptr;
        try
        {
            std::rethrow_exception(error);
        }
        catch (const std::exception& e)
        {
            Lifecycle::LogFailure(entry.life->alive ? entry.owner : nullptr, "Coroutine", e.what());
        }
        catch (...)
        {
            Lifecycle::LogFailure(entry.life->alive ? entry.owner : nullptr, "Coroutine", "unknown error");
        }
        return false;
    }
    return !promise.done;
}

void Scheduler::Finish(RoutineEntry& entry)
{
    entry.stopped = true;
    if (entry.doneFlag) *entry.doneFlag = true;
}

void Scheduler::ResumeRoutines()
{
    // Routines started during this pass have already run to their first wait, so they are left for
    // a later pass.
    size_t count = mRoutines.size();
    for (size_t i = 0; i < count; ++i)
    {
        RoutineEntry* entry = mRoutines[i].get();
        if (entry->stopped || !entry->life->alive || entry->running) continue;
        if (!Ready(*entry, false)) continue;
        if (!Resume(*entry)) Finish(*entry);
    }
    Compact();
}

void Scheduler::ResumeEndOfFrame()
{
    size_t count = mRoutines.size();
    for (size_t i = 0; i < count; ++i)
    {
        RoutineEntry* entry = mRoutines[i].get();
        if (entry->stopped || !entry->life->alive || entry->running) continue;
        if (!Ready(*entry, true)) continue;
        if (!Resume(*entry)) Finish(*entry);
    }
    Compact();
}

void Scheduler::Compact()
{
    // A running entry is kept even when stopped, since destroying a coroutine that is not
    // suspended is undefined behaviour.
    auto dead = [](const std::unique_ptr<RoutineEntry>& e)
    { return (e->stopped || !e->life->alive) && !e->running; };
    for (auto& entry : mRoutines)
    {
        if (dead(entry))
        {
            // Covers children that were stopped or lost their owner and so did not go through
            // Finish; their parent would otherwise keep waiting.
            if (entry->doneFlag) *entry->doneFlag = true;
            if (entry->handle)
            {
                entry->handle.destroy();
                entry->handle = nullptr;
            }
        }
    }
    mRoutines.erase(std::remove_if(mRoutines.begin(), mRoutines.end(), dead), mRoutines.end());
}

size_t Scheduler::runningRoutines() const
{
    return static_cast<size_t>(std::count_if(mRoutines.begin(), mRoutines.end(),
                                             [](const auto& e) { return !e->stopped && e->life->alive; }));
}

size_t Scheduler::pendingInvokes() const
{
    return static_cast<size_t>(std::count_if(mInvokes.begin(), mInvokes.end(),
                                             [](const InvokeEntry& e)
                                             { return !e.cancelled && e.life->alive; }));
}

} // namespace eng
