#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <vector>

namespace eng
{

// Scheduled member calls (Invoke) and running routines of every behaviour.
class Scheduler
{
public:
    ~Scheduler();

    void AddInvoke(Behaviour* owner, Behaviour::Method method, double due, float repeatRate);
    void CancelInvokes(const Behaviour* owner, Behaviour::Method method); // null method: all
    bool IsInvoking(const Behaviour* owner, Behaviour::Method method) const;

    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(const Behaviour* owner, uint64_t id);
    void StopAll(const Behaviour* owner);

    // Frame phases.
    void RunInvokes();
    void ResumeRoutines();
    void ResumeEndOfFrame();

    size_t runningRoutines() const;
    size_t pendingInvokes() const;

    // Starts `child` under the routine being resumed right now and returns its done flag.
    std::shared_ptr<bool> StartChild(Routine::Handle child);

private:
    struct InvokeEntry
    {
        Behaviour* owner;
        std::shared_ptr<LifeToken> life;
        Behaviour::Method method;
        double due;
        float repeatRate;
        bool cancelled = false;
    };
    struct RoutineEntry
    {
        uint64_t id;
        Behaviour* owner;
        std::shared_ptr<LifeToken> life;
        Routine::Handle handle;
        std::shared_ptr<bool> doneFlag;
        bool stopped = false;
        bool running = false;
    };

    bool Ready(const RoutineEntry& entry, bool endOfFrame) const;
    // Runs the routine to its next wait; false when it has finished (or failed).
    bool Resume(RoutineEntry& entry);
    void Finish(RoutineEntry& entry);
    void Compact();

    std::vector<InvokeEntry> mInvokes;
    std::vector<std::unique_ptr<RoutineEntry>> mRoutines;
    uint64_t mNextId = 1;
    RoutineEntry* mCurrent = nullptr;
};

} // namespace eng
