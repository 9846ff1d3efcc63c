#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace eng
{

// The wall date and time the game sees. Normally the system clock; in automation every clock is
// virtual, so the date is a fixed epoch plus the runtime's real time since start-up, which only
// moves when the driver advances frames.
class WallClock
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // 2026-01-01T00:00:00Z: the virtual epoch when the settings name none.
    static constexpr int64_t kDefaultVirtualEpoch = 1767225600;

    static TimePoint Now();
    static int64_t UnixSeconds();
    // "yyyy-mm-ddThh:mm:ssZ" in UTC.
    static std::string IsoUtc(TimePoint time);
    static std::string IsoUtc(int64_t unixSeconds);
};

} // namespace eng
