/*
 * Schedules toasts on the real-time clock by giving each a start time when it is added. Nothing is
 * removed or ticked: the current toast is found by comparing those times with now.
 */
#include "platform/device/Toast.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <algorithm>

namespace eng
{

double Toast::Now() const
{
    return mRuntime.time().realtimeSinceStartup;
}

void Toast::Show(std::string text)
{
    double startsAt = Now();
    // Three toasts added at 10.0, 10.5 and 11.0 start at 10, 12 and 14.
    if (!mShown.empty()) startsAt = std::max(startsAt, mShown.back().startsAt + kDurationSeconds);
    Log::Info("Toast: " + text);
    mShown.push_back({std::move(text), startsAt});
}

// The pointer refers into mShown, so a later Show can invalidate it.
const Toast::Record* Toast::Current() const
{
    const double now = Now();
    // Toasts start in order, so only the last ones can still be up.
    for (auto it = mShown.rbegin(); it != mShown.rend(); ++it)
    {
        // A toast is over at exactly its end time, the moment a queued one begins. Everything
        // earlier has ended too, so the search stops.
        if (it->startsAt + kDurationSeconds <= now) break;
        if (it->startsAt <= now) return &*it;
    }
    return nullptr;
}

std::string Toast::currentText() const
{
    const Record* current = Current();
    return current != nullptr ? current->text : std::string();
}

double Toast::remainingSeconds() const
{
    const Record* current = Current();
    return current != nullptr ? current->startsAt + kDurationSeconds - Now() : 0.0;
}

} // namespace eng
