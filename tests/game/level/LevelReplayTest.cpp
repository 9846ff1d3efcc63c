// Level runs recorded and played back in fresh runtimes: bit for bit when untouched, a tampered
// run caught at its step, another build's run refused; the best completed run kept as a ghost
// that nothing finds or touches, and a damaged ghost file ignored and replaced.

#include "bike/BikeControl.h"
#include "game/level/LevelTestSupport.h"
#include "level/LetMissionComplete.h"
#include "level/LevelReplayHooks.h"
#include "platform/automation/AutomationDriver.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/replay/BuildId.h"
#include "platform/replay/GhostRider.h"
#include "platform/replay/ReplaySystem.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <unistd.h>

namespace
{

std::filesystem::path TestFolder(const char* name)
{
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("mb-replay-") + name + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

eng::RuntimeOptions InFolder(const std::filesystem::path& data)
{
    eng::RuntimeOptions options = leveltest::Automated();
    options.dataDir = data;
    return options;
}

// A level runtime with the game's replay hooks, as the app installs them.
struct ReplayLevel : gametest::Game
{
    explicit ReplayLevel(const std::filesystem::path& data) : Game(InFolder(data))
    {
        eng::PlayerPrefs::SetInt(game::kLevel, 1);
        eng::PlayerPrefs::SetInt(game::kIsTutorial, 1);
        game::InstallLevelReplays(runtime);
    }
    eng::ReplaySystem& replays() { return runtime.Service<eng::ReplaySystem>(); }

    // Throttle held on the HUD's button for `frames` frames of uneven length (a window's measured
    // frame times), then released.
    void Ride(int frames)
    {
        auto* throttle = Get<eng::ui::RectTransform>("/Canvas/HUD/Controls/Throttle");
        ASSERT_NE(throttle, nullptr);
        runtime.input().InjectPointer(2, throttle->ScreenCenter(), eng::PointerPhase::Began);
        for (int i = 0; i < frames; ++i)
            runtime.Step(i % 3 == 0 ? 1.0f / 45.0f : 1.0f / 75.0f);
        runtime.input().InjectPointer(2, throttle->ScreenCenter(), eng::PointerPhase::Ended);
        runtime.Step(gametest::kFrame);
    }
};

TEST(LevelReplay, VerifiedBitForBitTamperingCaughtAtItsStepAnotherBuildRefused)
{
    const auto dir = TestFolder("verify");
    const auto file = dir / "ride.replay";
    std::filesystem::create_directories(dir / "a" / "replays");
    for (int older = 1; older <= 12; ++older)
        std::ofstream(dir / "a" / "replays" / fmt::format("run-{:08}.replay", older)) << "{}\n";
    {
        ReplayLevel recorder(dir / "a");
        recorder.Open("Main Menu");
        ASSERT_EQ(recorder.replays().RecordTo(file), "");
        recorder.Ride(200);
        recorder.Open("Main Menu"); // the run ends and is written
    }
    std::string error;
    std::optional<eng::Replay> replay = eng::ReplaySystem::Load(file, error);
    ASSERT_TRUE(replay) << error;
    ASSERT_GE(replay->checks.size(), 3u);
    EXPECT_EQ(replay->header.level, 1);
    // The newest ten are kept: the run is the thirteenth, and the three oldest went.
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "a" / "replays"))
        kept.push_back(entry.path().filename().string());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), eng::ReplaySystem::kKeptReplays);
    EXPECT_EQ(kept.front(), "run-00000004.replay");
    EXPECT_EQ(kept.back(), "run-00000013.replay");

    ReplayLevel player(dir / "b"); // a fresh runtime with its own history
    player.Open("Game Play");
    player.Ride(30);
    eng::ReplaySystem::PlayResult played = player.replays().Play(*replay, true);
    EXPECT_EQ(played.error, "");
    EXPECT_EQ(played.frames, replay->frames.size());
    EXPECT_EQ(played.checks, replay->checks.size());
    EXPECT_FALSE(played.mismatchStep);

    eng::Replay wrongCheck = *replay;
    wrongCheck.checks[2].hash ^= 1;
    played = player.replays().Play(wrongCheck, true);
    EXPECT_EQ(played.mismatchStep, wrongCheck.checks[2].step);
    EXPECT_NE(played.error.find("diverged at physics step " + std::to_string(wrongCheck.checks[2].step)),
              std::string::npos)
        << played.error;

    eng::Replay wrongFrame = *replay; // one frame a little longer: the run drifts from there on
    wrongFrame.frames[60].realDeltaTime *= 1.01f;
    played = player.replays().Play(wrongFrame, true);
    ASSERT_TRUE(played.mismatchStep);
    EXPECT_GT(*played.mismatchStep, 0u);
    EXPECT_EQ(*played.mismatchStep % eng::ReplaySystem::kCheckSteps, 0u);

    eng::Replay lateDownload = *replay; // a completion the run was handed that this one is not
    lateDownload.frames[10].http.push_back({"http://127.0.0.1:9/promo.json", 200, 10});
    played = player.replays().Play(lateDownload, true);
    EXPECT_NE(played.error.find("HTTP completions handed to the game before frame 10"), std::string::npos)
        << played.error;

    eng::Replay otherScene = *replay;
    otherScene.header.scene = "No Such Scene";
    played = player.replays().Play(otherScene, true);
    EXPECT_EQ(played.error, "the run's scene 'No Such Scene' is not in the build");
    EXPECT_EQ(played.frames, 0u);

    eng::Replay otherBuild = *replay;
    otherBuild.header.buildId = "0123456789abcdef";
    const auto otherFile = dir / "other.replay";
    std::ofstream(otherFile) << eng::WriteReplay(otherBuild);
    EXPECT_FALSE(eng::ReplaySystem::Load(otherFile, error));
    EXPECT_NE(error.find("another build"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// Rides the bike into the end point and waits for the results screen.
void Complete(ReplayLevel& level)
{
    eng::GameObject* end = eng::GameObject::FindWithTag("EndPoint");
    eng::GameObject* bike = eng::GameObject::FindWithTag("Player");
    ASSERT_NE(end, nullptr);
    ASSERT_NE(bike, nullptr);
    auto* body = bike->GetComponent<eng::Rigidbody>();
    const eng::Vec3 at = end->transform()->position() + eng::Vec3(0.0f, 0.8f, 0.0f);
    bike->transform()->SetPosition(at);
    body->SetPosition(at);
    body->SetVelocity(eng::Vec3(0.0f));
    EXPECT_GE(level.SecondsUntilScene("Game Over", 6.0f), 0.0f);
    level.runtime.Step(gametest::kFrame); // the run is stored as the next frame starts
}

// A stored "Vehicle" beyond the level's bikes rides bike 0; the run it completes is kept as a
// ghost of bike 0, not of a bike the level does not have.
TEST(LevelReplay, AStoredBikeOutsideTheListLeavesTheGhostOfTheBikeRidden)
{
    const auto dir = TestFolder("ghost-bike");
    ReplayLevel level(dir);
    eng::PlayerPrefs::SetInt(game::kVehicle, 99);
    eng::DataFolder data(dir);
    level.Open("Game Play");
    level.Ride(20);
    Complete(level);
    std::optional<eng::GhostRun> best = eng::GhostStore(data).Load(1);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->bike, 0);
    std::filesystem::remove_all(dir);
}

TEST(LevelReplay, BestCompletedRunBecomesAGhostNothingFindsOrTouches)
{
    const auto dir = TestFolder("ghost");
    ReplayLevel level(dir);
    eng::DataFolder data(dir);
    const std::string ghostFile = eng::GhostStore::FileName(1);
    ASSERT_TRUE(data.WriteText(ghostFile, "{\"ghost\":1,\"level\":1,\"parts\":[")); // cut short

    const uint64_t before = eng::Log::LastNumber();
    level.Open("Game Play");
    level.Ride(20);
    EXPECT_TRUE(eng::Log::Contains("is ignored", before));
    EXPECT_EQ(eng::FindObjectByPath("/Ghost"), nullptr);
    level.Open("Game Play"); // that run ends unfinished: only completed runs count
    level.runtime.Step(gametest::kFrame);
    EXPECT_FALSE(eng::GhostStore(data).Load(1));
    level.Ride(20);
    Complete(level);
    std::optional<eng::GhostRun> best = eng::GhostStore(data).Load(1);
    ASSERT_TRUE(best) << "the damaged file is replaced by the completed run";
    EXPECT_GT(best->sampleCount(), 3u);
    EXPECT_GT(best->timeLeft, 0.0f);

    level.Open("Game Play");
    level.runtime.Step(gametest::kFrame);
    eng::GameObject* ghost = eng::FindObjectByPath("/Ghost");
    ASSERT_NE(ghost, nullptr);
    eng::GameObject* bike = eng::GameObject::FindWithTag("Player");
    ASSERT_NE(bike, nullptr);
    EXPECT_NE(bike, ghost);
    EXPECT_EQ(eng::AutomationDriver::FindComponent("BikeControl")->gameObject(), bike);
    EXPECT_EQ(ghost->GetComponentInChildren<game::BikeControl>(true), nullptr);
    EXPECT_EQ(ghost->GetComponentInChildren<game::LetMissionComplete>(true), nullptr);
    EXPECT_EQ(ghost->GetComponentInChildren<eng::Collider>(true), nullptr);
    EXPECT_EQ(ghost->GetComponentInChildren<eng::Rigidbody>(true), nullptr);
    ASSERT_GT(ghost->transform()->childCount(), 0);
    eng::Transform* part = ghost->transform()->GetChild(0);
    EXPECT_EQ(part->gameObject()->layer(), eng::layers::Ghost);
    for (int layer : {eng::layers::Ground, eng::layers::Obstacle, eng::layers::Bike, eng::layers::Ghost})
        EXPECT_TRUE(eng::Physics::GetIgnoreLayerCollision(eng::layers::Ghost, layer)) << layer;
    EXPECT_NE(part->gameObject()->tag(), "Player");
    const eng::Vec3 start = part->position();
    level.runtime.StepFrames(30, gametest::kFrame);
    EXPECT_NE(part->position(), start) << "the ghost rides its recorded poses";

    // A slower completion does not replace the best.
    const float bestLeft = best->timeLeft;
    level.runtime.StepFrames(120, gametest::kFrame);
    Complete(level);
    EXPECT_EQ(eng::GhostStore(data).Load(1)->timeLeft, bestLeft);
    std::filesystem::remove_all(dir);
}

} // namespace
