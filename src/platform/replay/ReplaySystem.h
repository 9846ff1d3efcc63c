#pragma once

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"
#include "platform/replay/GhostRun.h"
#include "platform/replay/ReplayFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng
{

class PreferenceStore;
class Runtime;
class Scene;
class Transform;

// What the game tells the replays about its level: which scene is a level run, and how to read
// the run's level, bike, HUD clock and outcome, and where a bike's meshes are.
struct ReplayLevelHooks
{
    std::string scene;                                     // the level scene's name
    std::function<int()> level;                            // the level being played
    std::function<int()> bike;                             // the bike being ridden
    std::function<double()> hudClock;                      // the HUD's remaining seconds
    std::function<std::optional<ReplayOutcome>()> outcome; // set once the run is decided
    std::function<Transform*(int bike)> bikeRoot;          // that bike's root, active or not
    std::function<std::optional<uint64_t>()> trafficSeed;  // the traffic's seed override
    std::function<void(std::optional<uint64_t>)> setTrafficSeed;
};

// Records every level run (each frame's real time, what was injected, ad fill changes, screen
// size; the seeds, clocks, random states, profile and ad fill at its start) into the data folder's
// "replays" folder (the newest kKeptReplays kept), and plays one back. Every kCheckSteps physics
// steps the state's hash is recorded; a playback compares its own and names the first step that
// differs. The best completed run of each level is kept as a ghost and shown on later runs.
class ReplaySystem : public EngineSystem
{
public:
    static constexpr int kCheckSteps = 50;
    static constexpr int kGhostSampleSteps = 5; // 0.1 s of game time
    static constexpr size_t kKeptReplays = 10;
    static constexpr size_t kMaxFrames = 1u << 20; // over four hours at 60 frames a second
    static constexpr size_t kMaxGhostParts = GhostStore::kMaxParts;

    explicit ReplaySystem(Runtime& runtime);
    ~ReplaySystem() override;

    int Order() const override { return 1000; } // a step's checks see the step's physics done
    void SetLevelHooks(ReplayLevelHooks hooks);
    bool recording() const { return mMode == Mode::Recording; }
    bool playing() const { return mMode == Mode::Playing; }

    // Restarts the level scene now and records it; the run is also written to `file` when it ends.
    // An error text when there is no level scene to restart.
    std::string RecordTo(std::filesystem::path file);

    struct PlayResult
    {
        std::string error; // empty when it played (and, verifying, matched) to its end
        uint64_t frames = 0;
        uint64_t steps = 0;
        size_t checks = 0; // checks compared
        std::optional<uint64_t> mismatchStep;
    };
    // Reads a replay file; refuses one of another build or a damaged one, with the reason.
    static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error);
    // Plays `replay` from its start to its end; verifying, the first check that differs is named.
    // The profile the run saw is served from memory while it plays, so the player's own profile
    // is never written by a playback.
    PlayResult Play(const Replay& replay, bool verify);

    // The names of the live objects kept across loads, sorted: a run repeats only where they match.
    static std::vector<std::string> KeptObjects(Runtime& runtime);

    // The run being recorded (tests read it).
    const Replay& current() const { return mReplay; }

    void OnFrameStart(float realDeltaTime) override;
    void OnBeforeFixedSteps() override;
    void OnFixedStep(float fixedDeltaTime) override;
    void OnEndOfFrame() override;

private:
    enum class Mode
    {
        Idle,
        Recording,
        Playing,
    };
    void SnapshotStart();
    void Begin(Scene* scene);
    void Finish();
    void Store();
    void SampleGhost();
    void ShowGhost(int level);
    void CollectGhostParts(Transform& root);
    void RestoreStart(const ReplayHeader& header);
    double HudClock() const;
    void CompareHttp();
    void ReleaseHeldPointers();
    bool IsLastRun(const Scene* scene) const;
    void MarkLastRun(Scene* scene);

    Runtime& mRuntime;
    ReplayLevelHooks mHooks;
    Mode mMode = Mode::Idle;
    Replay mReplay;
    ReplayHeader mStart;       // the clocks and streams at the last end of frame
    ReplayFrame mPending;      // what came in since the last frame started
    Scene* mScene = nullptr;   // the scene being recorded or played
    Scene* mLastRun = nullptr; // the scene last recorded, so one run records once (compared only)
    double mLastRunActivation = 0.0;
    std::array<int, 2> mScreen{0, 0}; // the size the recording last saw
    uint64_t mSteps = 0;
    size_t mNextCheck = 0;
    bool mVerify = false;
    std::optional<uint64_t> mMismatch;
    std::optional<size_t> mHttpMismatch; // the first frame whose completions differ
    size_t mPlayedFrames = 0;
    std::vector<std::string> mStreamNames;
    std::filesystem::path mExtraFile;
    std::optional<ReplayOutcome> mOutcome;
    GhostRun mGhost;
    bool mGhostPending = false;
    std::vector<Ref<Transform>> mGhostParts;
    std::unique_ptr<PreferenceStore> mPlaybackPrefs;
};

} // namespace eng
