// The main menu's music recorded by the real binary (--record-audio) and read back by the
// project's audio_report: the loop reaches the recording at the loudness it was made at.

#include "app/GameProcess.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using Json = nlohmann::json;

namespace
{
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
            out += buffer.data();
        ::pclose(pipe);
    }
    return out;
}

// The number right after the first `label` in `text`; 1e9 when there is none.
double NumberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos) return 1e9;
    const char* start = text.c_str() + at + label.size();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    return end == start ? 1e9 : value;
}
} // namespace

TEST(AudioReportByBinary, TheMenuMusicIsRecordedAtItsLoudness)
{
    const auto dir = std::filesystem::temp_directory_path() / ("mb-report-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string wav = (dir / "menu.wav").string();
    apptest::GameRun run = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string(), "--record-audio", wav},
        apptest::Commands({{{"cmd", "setpref"}, {"key", "PrivacyPanel"}, {"int", 1}},
                           {{"cmd", "load"}, {"scene", "Main Menu"}},
                           {{"cmd", "advance"}, {"seconds", 6}}}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto tool =
        std::filesystem::path(MB_GAME_BINARY).parent_path().parent_path() / "tools/audio/audio_report";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    const std::string report = Output(tool.string() + " '" + wav + "' --window 2");
    std::filesystem::remove_all(dir);
    EXPECT_NEAR(NumberAfter(report, "channel(s), "), 6.0, 0.2) << report;
    EXPECT_NEAR(NumberAfter(report, "loudness "), -16.0, 1.5) << report;
    EXPECT_LT(NumberAfter(report, "peak "), -0.5) << report;
    // One line per 2 s stretch, each of them music.
    int stretches = 0;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find("s: ") == std::string::npos || line.find(" LUFS") == std::string::npos) continue;
        ++stretches;
        EXPECT_GT(NumberAfter(line, "s: "), -24.0) << report;
    }
    EXPECT_EQ(stretches, 3) << report;
    EXPECT_NE(Output(tool.string() + " /nonexistent.wav 2>&1").find("is not a 16-bit PCM WAV file"),
              std::string::npos);
}
