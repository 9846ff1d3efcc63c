// The real binary, headless under the automation driver: after a screenshot, a minute of play
// draws nothing, and the next screenshot still shows the scene.

#include "app/GameProcess.h"
#include "platform/render/Image.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Json = nlohmann::json;

// Runs all commands in one process and returns the answers in command order. A bad exit code is
// reported without stopping, so the caller must check the number of answers before indexing them.
std::vector<Json> RunAutomation(const std::filesystem::path& dir, const std::vector<Json>& commands)
{
    apptest::GameRun run = apptest::RunGame(
        {"--headless", "--automation", "--data-dir", (dir / "data").string()}, apptest::Commands(commands));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.answers;
}
} // namespace

TEST(HeadlessScreenshots, AMinuteAfterAScreenshotDrawsNoFrameAndTheNextOneStillRenders)
{
    // The process id keeps test runs at the same time apart. Ids can come round again, so the
    // directory is emptied before use.
    const auto dir =
        std::filesystem::temp_directory_path() / ("mb-headless-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string first = (dir / "first.png").string();
    const std::string second = (dir / "second.png").string();
    const std::vector<Json> answers = RunAutomation(dir, {
                                                             {{"cmd", "advance"}, {"seconds", 1}},
                                                             {{"cmd", "screenshot"}, {"file", first}},
                                                             {{"cmd", "advance"}, {"seconds", 60}},
                                                             {{"cmd", "scene"}},
                                                             {{"cmd", "screenshot"}, {"file", second}},
                                                             {{"cmd", "scene"}},
                                                         });
    ASSERT_EQ(answers.size(), 6u);
    // An error on the first screenshot is taken to mean that this machine cannot draw, and skips
    // the test. Once one has worked, an error on the second is a failure.
    if (answers[1].contains("error")) GTEST_SKIP() << answers[1].dump();
    // 60 seconds at 60 frames a second.
    EXPECT_EQ(answers[2]["frames"], 3600);
    // Still 1 after the minute: the frame drawn for the first screenshot.
    EXPECT_EQ(answers[3]["framesDrawn"], 1) << answers[3].dump();
    ASSERT_FALSE(answers[4].contains("error")) << answers[4].dump();
    EXPECT_EQ(answers[5]["framesDrawn"], 2) << answers[5].dump();

    // Both pictures show the same consent screen: same size, and no more than a few pixels apart.
    const eng::Image a = eng::Image::LoadFile(first);
    const eng::Image b = eng::Image::LoadFile(second);
    ASSERT_GT(a.width, 0);
    // The loop reads both pictures within the bounds of the first, so the sizes must match.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    size_t differing = 0;
    size_t bright = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const eng::Image::Rgba p = a.At(x, y);
            const eng::Image::Rgba q = b.At(x, y);
            // Sums the three channel differences: 8 in each makes 24 and passes, 9 in each makes
            // 27 and counts.
            differing += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) > 24;
            bright += q.r > 200 && q.g > 200 && q.b > 200; // the text
        }
    EXPECT_LT(differing, size_t(a.width) * size_t(a.height) / 100);
    // Two blank pictures would pass the comparison above, so bright pixels are required too.
    EXPECT_GT(bright, 500u); // the second picture is no blank frame
    std::filesystem::remove_all(dir);
}
