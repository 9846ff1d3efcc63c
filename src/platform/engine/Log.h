#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

const char* LogLevelName(LogLevel level);

struct LogLine
{
    uint64_t number = 0; // 1-based, increasing for the life of the process
    LogLevel level = LogLevel::Info;
    std::string text;
};

// The engine's debug log: a numbered line sink that tests and the automation driver read back.
// Every line is also echoed to standard error (never standard output, which belongs to the
// automation driver's answers).
class Log
{
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Every line numbered above `afterNumber`, oldest first.
    static std::vector<LogLine> LinesAfter(uint64_t afterNumber);
    // Number of the most recent line (0 when nothing was written).
    static uint64_t LastNumber();
    // True when some line after `afterNumber` contains `fragment`.
    static bool Contains(std::string_view fragment, uint64_t afterNumber = 0);

    static void SetEchoToStderr(bool echo);

private:
    static constexpr size_t kMaxKeptLines = 200000;
};

} // namespace eng
