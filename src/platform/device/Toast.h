#pragma once

#include <string>
#include <vector>

namespace eng
{

class Runtime;

// The phone's short toast message. Toasts queue as on the phone: each shows for two seconds of
// real time, after the one before it. Every toast is recorded for the automation driver; the
// renderer draws currentText() while remainingSeconds() is above zero.
class Toast
{
public:
    static constexpr double kDurationSeconds = 2.0;

    struct Record
    {
        std::string text;
        double startsAt = 0.0; // real time since start-up when it shows, in seconds
    };

    explicit Toast(Runtime& runtime) : mRuntime(runtime) {}

    void Show(std::string text);
    // The toast on screen now, or "" when none is.
    std::string currentText() const;
    // Seconds the toast on screen still shows; 0 when none is.
    double remainingSeconds() const;
    const std::vector<Record>& shown() const { return mShown; }

private:
    const Record* Current() const;
    double Now() const;

    Runtime& mRuntime;
    std::vector<Record> mShown;
};

} // namespace eng
