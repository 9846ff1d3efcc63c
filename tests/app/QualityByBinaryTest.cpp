// The start-up quality through the real binary: the GL context (made for the first screenshot
// of a headless run) names its renderer in the log; a software rasteriser starts at Low while
// no "Graphics" is stored, and a stored level holds on any renderer.

#include "app/GameProcess.h"
#include "platform/render/QualitySettings.h"

#include <filesystem>
#include <gtest/gtest.h>

using Json = nlohmann::json;

namespace
{

// The renderer named by the log line of the context, empty when there is none.
std::string RendererInLog(const std::string& log)
{
    const std::string marker = "OpenGL context: ";
    const size_t at = log.find(marker);
    if (at == std::string::npos) return {};
    const size_t end = log.find('\n', at);
    return log.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size());
}

apptest::GameRun ScreenshotThenDevice(const std::filesystem::path& dir)
{
    return apptest::RunGame({"--headless", "--automation", "--data-dir", (dir / "data").string(), "--scene",
                             "Vehicle Selection"},
                            apptest::Commands({{{"cmd", "screenshot"}, {"file", (dir / "shot.png").string()}},
                                               {{"cmd", "device"}}}));
}

} // namespace

TEST(QualityByBinary, ASoftwareRasteriserStartsAtLowOnlyWhileNothingIsStored)
{
    const auto dir = apptest::FreshFolder("mb-quality-start-");
    const apptest::GameRun fresh = ScreenshotThenDevice(dir);
    ASSERT_EQ(fresh.answers.size(), 2u) << fresh.err;
    const std::string renderer = RendererInLog(fresh.err);
    ASSERT_FALSE(renderer.empty()) << "the context's renderer is logged: " << fresh.err;
    const bool software = eng::QualitySettings::IsSoftwareRenderer(renderer);
    EXPECT_EQ(fresh.answers[1]["quality"], software ? 0 : 2) << renderer;
    EXPECT_EQ(apptest::CountLines(fresh.err, "a software rasteriser and no stored choice"), software ? 1 : 0);

    // High stored: it holds at the next launch whatever the renderer.
    const apptest::GameRun store =
        apptest::RunGame({"--headless", "--automation", "--data-dir", (dir / "data").string()},
                         apptest::Commands({{{"cmd", "setpref"}, {"key", "Graphics"}, {"int", 2}}}));
    ASSERT_EQ(store.exitCode, 0) << store.err;
    const apptest::GameRun stored = ScreenshotThenDevice(dir);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(stored.answers.size(), 2u) << stored.err;
    EXPECT_EQ(stored.answers[1]["quality"], 2);
    EXPECT_EQ(apptest::CountLines(stored.err, "a software rasteriser and no stored choice"), 0);
}
