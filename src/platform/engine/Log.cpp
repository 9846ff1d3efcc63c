/*
 * Keeps a process-wide, numbered list of log lines in memory and echoes each to standard error
 * unless the echo is off. Writers and readers share one state object and take its mutex. Numbers
 * are handed out under that lock, so the kept lines stay sorted by number, which the lookup by
 * number relies on.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace eng
{

namespace
{
struct LogState
{
    std::mutex mutex;
    std::deque<LogLine> lines;
    uint64_t lastNumber = 0;
    bool echo = true;
};

LogState& State()
{
    // Built on first use, so logging works even from another file's static initialiser.
    static LogState state;
    return state;
}
} // namespace

const char* LogLevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "info";
}

void Log::Write(LogLevel level, std::string_view text)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    LogLine line{++state.lastNumber, level, std::string(text)};
    if (state.echo)
    {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
    }
    state.lines.push_back(std::move(line));
    // A long soak run must not grow without bound; the oldest lines go first.
    if (state.lines.size() > kMaxKeptLines)
    {
        // Dropping from the front keeps the order, and numbers are not reused.
        state.lines.pop_front();
    }
}

std::vector<LogLine> Log::LinesAfter(uint64_t afterNumber)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::vector<LogLine> out;
    auto first = std::lower_bound(state.lines.begin(), state.lines.end(), afterNumber + 1,
                                  [](const LogLine& l, uint64_t n) { return l.number < n; });
    out.assign(first, state.lines.end());
    return out;
}

uint64_t Log::LastNumber()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.lastNumber;
}

bool Log::Contains(std::string_view fragment, uint64_t afterNumber)
{
    // LinesAfter takes the lock and returns a copy, so the text is searched without blocking
    // writers.
    for (const LogLine& line : LinesAfter(afterNumber))
    {
        if (line.text.find(fragment) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

void Log::SetEchoToStderr(bool echo)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

} // namespace eng
