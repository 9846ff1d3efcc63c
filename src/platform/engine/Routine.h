#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace eng
{

class AsyncOperation;

// What a suspended routine waits for. Every wait but the end of frame resumes no earlier than
// the next frame, as a frame-driven engine's routines do.
struct RoutineWait
{
    enum class Kind
    {
        None,
        GameTime,
        RealTime,
        NextFrame,
        EndOfFrame,
        Predicate,
    };
    Kind kind = Kind::None;
    double until = 0.0;
    uint64_t setOnFrame = 0;
    std::function<bool()> predicate;
};

// A timed routine: a C++20 coroutine that awaits WaitForSeconds, NextFrame and the like.
// Start one with Behaviour::StartCoroutine; it stops when its object is deactivated or destroyed.
class Routine
{
public:
    struct promise_type
    {
        RoutineWait wait;
        std::exception_ptr exception;
        bool done = false;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept
        {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception()
        {
            exception = std::current_exception();
            done = true;
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : mHandle(handle) {}
    Routine(Routine&& other) noexcept : mHandle(other.mHandle) { other.mHandle = nullptr; }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            mHandle = other.mHandle;
            other.mHandle = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(mHandle); }
    bool done() const { return !mHandle || mHandle.promise().done; }
    Handle handle() const { return mHandle; }
    Handle Release()
    {
        Handle h = mHandle;
        mHandle = nullptr;
        return h;
    }

    // Awaiting a routine inside another starts it at once and waits until it ends.
    bool await_ready();
    void await_suspend(Handle awaiting);
    void await_resume() {}

private:
    void Reset()
    {
        if (mHandle)
        {
            mHandle.destroy();
            mHandle = nullptr;
        }
    }
    Handle mHandle;
    std::shared_ptr<bool> mChildDone;
};

// Identifies a started routine, for StopCoroutine.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : mId(id) {}
    uint64_t id() const { return mId; }
    explicit operator bool() const { return mId != 0; }

private:
    uint64_t mId = 0;
};

namespace detail
{
struct WaitAwaiter
{
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};
} // namespace detail

// Game-time wait (follows the time scale; never ends while the scale is 0).
struct WaitForSeconds : detail::WaitAwaiter
{
    explicit WaitForSeconds(float seconds);
};
// Real-time wait (ignores the time scale).
struct WaitForSecondsRealtime : detail::WaitAwaiter
{
    explicit WaitForSecondsRealtime(float seconds);
};
// Resumes in the next frame's routine pass.
struct NextFrame : detail::WaitAwaiter
{
    NextFrame();
};
// Resumes at the end of this frame, after rendering.
struct WaitForEndOfFrame : detail::WaitAwaiter
{
    WaitForEndOfFrame();
};
// Resumes in the first routine pass in which the condition holds.
struct WaitUntil : detail::WaitAwaiter
{
    explicit WaitUntil(std::function<bool()> condition);
};
struct WaitWhile : detail::WaitAwaiter
{
    explicit WaitWhile(std::function<bool()> condition);
};
// Resumes once a background scene load reports done.
struct WaitForLoad : detail::WaitAwaiter
{
    explicit WaitForLoad(std::shared_ptr<AsyncOperation> operation);
};

} // namespace eng
