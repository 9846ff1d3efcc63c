// The main menu's music recorded by the real binary (--record-audio) and read back by the
// project's audio_report: the loop reaches the recording at the loudness it was made at.

#include "app/GameProcess.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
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

double Number(const std::string& text, const std::string& pattern)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::stod(m[1]) : 1e9;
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
    EXPECT_NEAR(Number(report, R"(channel\(s\), ([0-9.]+) s)"), 6.0, 0.2) << report;
    EXPECT_NEAR(Number(report, R"(loudness (-?[0-9.]+) LUFS)"), -16.0, 1.5) << report;
    EXPECT_LT(Number(report, R"(peak (-?[0-9.]+) dBFS)"), -0.5) << report;
    // One line per 2 s stretch, each of them music.
    const std::regex stretch(R"(s: (-?[0-9.]+) LUFS)");
    int stretches = 0;
    for (std::sregex_iterator it(report.begin(), report.end(), stretch), end; it != end; ++it, ++stretches)
        EXPECT_GT(std::stod((*it)[1]), -24.0) << report;
    EXPECT_EQ(stretches, 3) << report;
    EXPECT_NE(Output(tool.string() + " /nonexistent.wav 2>&1").find("is not a 16-bit PCM WAV file"),
              std::string::npos);
}
