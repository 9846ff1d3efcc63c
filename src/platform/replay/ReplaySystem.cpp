/*
 * Records level runs and plays them back through the same engine callbacks, with mMode choosing
 * what they do. Taps gather what reaches the game between frames in mPending; OnFrameStart turns
 * it into a ReplayFrame while recording, or compares its HTTP completions while playing.
 * OnFixedStep counts physics steps and, at set intervals, stores or compares a state hash. The
 * start state has to be taken before the level loads, so OnEndOfFrame keeps a snapshot in mStart
 * for Begin to copy, and Finish writes the run out. Play restores that state, loads the level and
 * drives Runtime::Step itself.
 */
#include "platform/replay/ReplaySystem.h"

#include "platform/ads/AdSdkBase.h"
#include "platform/ads/AdSdkStandIns.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReplayTaps.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/replay/BuildId.h"
#include "platform/replay/GhostRider.h"
#include "platform/replay/StateHash.h"
#include "platform/storage/DataFolder.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fstream>
#include <sstream>

namespace eng
{

namespace
{

constexpr const char* kReplayFolder = "replays";

// Numbered files keep their order by name; the highest number is the newest.
std::vector<std::filesystem::path> StoredReplays(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    // A folder that cannot be opened gives an empty list: with an error code the iterator starts
    // at the end instead of throwing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".replay") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// One past the highest number in use, not the count of files, since Store deletes the oldest: with
// run-00000007 and run-00000012 left, the next is 13. A name with text after its number, such as
// run-12b, is passed over, and an empty list gives 1.
uint64_t NextReplayNumber(const std::vector<std::filesystem::path>& files)
{
    uint64_t next = 1;
    for (const auto& file : files)
    {
        std::string stem = file.stem().string();
        if (stem.rfind("run-", 0) != 0) continue;
        char* end = nullptr;
        uint64_t number = std::strtoull(stem.c_str() + 4, &end, 10);
        if (end != nullptr && *end == '\0') next = std::max(next, number + 1);
    }
    return next;
}

// A file outside the data folder (the driver's `file`), written as the data folder writes:
// a temporary beside it, then renamed over it.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::path temporary = file;
    // Appending to the name keeps the temporary in the target's own folder, so the rename stays
    // within one file system.
    temporary += ".tmp";
    {
        // The block closes the stream before the rename. The flush brings a failed write to light
        // here, while the old file is still untouched.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) std::filesystem::remove(temporary, ec);
    return !ec;
}

// Walks depth first, a parent before its children, and this order becomes the order of a ghost's
// parts. The size test at the top caps the list at max, since a call adds at most one entry before
// it recurses.
void CollectMeshParts(Transform& at, std::vector<Transform*>& out, size_t max)
{
    if (out.size() >= max) return;
    GameObject* object = at.gameObject();
    if (object->GetComponent<MeshFilter>() != nullptr && object->GetComponent<MeshRenderer>() != nullptr)
        out.push_back(&at);
    for (Transform* child : at.children())
        CollectMeshParts(*child, out, max);
}

} // namespace

// The names of the live objects kept across loads (the ad sequencer's object): a level run
// behaves differently without them, so a run can only be repeated where they exist.
std::vector<std::string> ReplaySystem::KeptObjects(Runtime& runtime)
{
    std::vector<std::string> names;
    if (Scene* kept = runtime.scenes().persistentScene())
        for (GameObject* root : kept->roots())
            if (root->IsLive()) names.push_back(root->name());
    // Sorted because Play compares this list with the recorded one element by element; a different
    // order of roots alone must not count as a difference.
    std::sort(names.begin(), names.end());
    return names;
}

ReplaySystem::ReplaySystem(Runtime& runtime) : mRuntime(runtime)
{
    StartBuildIdHash(); // hashed once, from start-up on a worker, not in the middle of a run
    mRuntime.input().SetInjectionTap(
        [this](const InputEvent& event)
        {
            // Events injected during a playback come from the recording itself, so they are not
            // gathered again.
            if (mMode == Mode::Recording || mMode == Mode::Idle) mPending.inputs.push_back(event);
        });
    ReplayTaps& taps = mRuntime.Service<ReplayTaps>();
    // Completions are gathered in every mode: a recording stores them, and a playback holds its
    // own against the recorded ones. The URL is copied because the pending frame outlives the
    // call.
    taps.httpCompletion = [this](std::string_view url, long status, size_t bytes) {
        mPending.http.push_back({std::string(url), status, bytes});
    };
    taps.adFill = [this](std::string_view network, int kind, bool ready, std::optional<float> latency)
    {
        if (mMode != Mode::Playing) mPending.ads.push_back({std::string(network), kind, ready, latency});
    };
}

ReplaySystem::~ReplaySystem()
{
    // A run still going is stored first, while the runtime can still be used. The taps capture
    // this object, so they are emptied before it goes away; the tap service is looked up in a way
    // that allows for it being gone.
    if (mMode == Mode::Recording) Finish();
    mRuntime.input().SetInjectionTap({});
    if (ReplayTaps* taps = mRuntime.FindService<ReplayTaps>())
    {
        taps->adFill = {};
        taps->httpCompletion = {};
    }
    if (mPlaybackPrefs) PlayerPrefs::Bind(nullptr);
}

void ReplaySystem::SetLevelHooks(ReplayLevelHooks hooks)
{
    mHooks = std::move(hooks);
}

// A scene is the last run's when it is the same object activated at the same time: a level
// loaded again may reuse the freed scene's address, and that is a new run.
bool ReplaySystem::IsLastRun(const Scene* scene) const
{
    // Only the argument is dereferenced, so callers rule out null first.
    return scene == mLastRun && scene->activationTime() == mLastRunActivation;
}

void ReplaySystem::MarkLastRun(Scene* scene)
{
    mLastRun = scene;
    mLastRunActivation = scene != nullptr ? scene->activationTime() : 0.0;
}

double ReplaySystem::HudClock() const
{
    // Without the hook the clock is a constant 0, which hashes the same in a recording and in its
    // playback.
    return mHooks.hudClock ? mHooks.hudClock() : 0.0;
}

void ReplaySystem::SnapshotStart()
{
    const TimeState& t = mRuntime.time();
    // The values are matched to ReplayClock by position, so a field added or moved there has to be
    // added or moved here as well.
    mStart.clock = {t.timeScale, t.deltaTime,    t.unscaledDeltaTime,    t.time,        t.frameTime,
                    t.fixedTime, t.unscaledTime, t.realtimeSinceStartup, t.accumulator, t.frameCount};
    size_t index = 0;
    Random::ForEachStream(
        [&](std::string_view name, Random& stream)
        {
            // Entries and their strings are reused, as this runs again and again while idle. The
            // resize below drops what is left over when there are fewer streams than last time.
            if (index == mStart.streams.size()) mStart.streams.emplace_back();
            mStart.streams[index].name.assign(name);
            mStart.streams[index].state = stream.State();
            ++index;
        });
    mStart.streams.resize(index);
}

void ReplaySystem::OnEndOfFrame()
{
    // The next scene activates after this, so this is the state a run that starts now starts from.
    if (mMode == Mode::Idle && !mHooks.scene.empty()) SnapshotStart();
    // An outcome is kept once given: a later empty answer does not erase it, so Finish still has
    // it after the level scene has gone.
    if (mMode == Mode::Recording && mHooks.outcome)
        if (std::optional<ReplayOutcome> outcome = mHooks.outcome()) mOutcome = outcome;
}

void ReplaySystem::Begin(Scene* scene)
{
    mReplay = Replay{};
    ReplayHeader& h = mReplay.header;
    // Only the clocks and random streams come from the snapshot; the rest of the header is filled
    // in below. The level's loading may already have drawn random numbers, and a playback has to
    // restore the streams as they were before it.
    h = mStart;
    h.version = ReplayHeader::kFormatVersion;
    h.buildId = BuildId();
    h.scene = scene->name();
    h.seed = Random::GlobalSeed();
    h.trafficSeed = mHooks.trafficSeed ? mHooks.trafficSeed() : std::nullopt;
    h.width = Screen::width();
    h.height = Screen::height();
    h.level = mHooks.level ? mHooks.level() : 0;
    h.bike = mHooks.bike ? mHooks.bike() : 0;
    h.prefs.clear();
    for (const PreferenceStore::Entry& e : PlayerPrefs::Store().Entries())
        h.prefs.push_back({e.key, e.type == PreferenceStore::ValueType::String, e.intValue, e.stringValue});
    h.ads.clear();
    for (const AdSdkStandIn& standIn : AdSdkStandIns())
        for (int kind = 0; kind < 3; ++kind)
        {
            const AdFill& fill = standIn.service(mRuntime).fill(static_cast<AdKind>(kind));
            h.ads.push_back({std::string(standIn.name), kind, fill.outcome, fill.latency});
        }
    h.kept = KeptObjects(mRuntime);
    // The hash covers the streams that existed at the start, in this order; Play rebuilds the same
    // list from the header.
    mStreamNames.clear();
    for (const ReplayStream& s : h.streams)
        mStreamNames.push_back(s.name);
    mScene = scene;
    MarkLastRun(scene);
    mScreen = {h.width, h.height};
    mSteps = 0;
    mOutcome.reset();
    mMode = Mode::Recording;
    mGhost = GhostRun{};
    mGhost.level = h.level;
    mGhost.bike = h.bike;
    mGhostParts.clear();
    mGhostPending = true; // the level's scripts have not started yet: their bike is not chosen
}

void ReplaySystem::OnBeforeFixedSteps()
{
    // The flag makes this run once for a recording, at the first call after Begin.
    if (mMode != Mode::Recording || !mGhostPending) return;
    mGhostPending = false;
    // Asked again now the level's scripts have chosen their bike (a stored choice they cannot
    // ride falls back to another).
    if (mHooks.bike) mGhost.bike = mHooks.bike();
    // Without a hook or a root the part list stays empty and SampleGhost does nothing for this
    // run, but a stored ghost is still shown.
    if (Transform* root = mHooks.bikeRoot ? mHooks.bikeRoot(mGhost.bike) : nullptr) CollectGhostParts(*root);
    if (mGhost.parts.empty())
        Log::Warning(
            fmt::format("Ghost: bike {} of this run shows no meshes; no ghost is recorded", mGhost.bike));
    ShowGhost(mGhost.level);
}

void ReplaySystem::CollectGhostParts(Transform& root)
{
    std::vector<Transform*> parts;
    CollectMeshParts(root, parts, kMaxGhostParts);
    for (Transform* part : parts)
    {
        // The two lists run in parallel: entry i of mGhostParts is the live transform behind
        // mGhost.parts[i]. The scale is taken once here, since the samples record just position
        // and rotation.
        mGhost.parts.push_back({GhostRider::PathBelow(root, *part), part->lossyScale()});
        mGhostParts.emplace_back(part);
    }
}

void ReplaySystem::ShowGhost(int level)
{
    DataFolder folder(mRuntime);
    std::optional<GhostRun> best = GhostStore(folder).Load(level);
    if (!best || !mHooks.bikeRoot) return;
    // The ghost rides the bike of the best run, which may differ from the one ridden now. The bike
    // is read before the run is moved into Spawn.
    Transform* source = mHooks.bikeRoot(best->bike);
    if (source == nullptr) return;
    if (GhostRider::Spawn(std::move(*best), *source) == nullptr)
        Log::Warning(fmt::format("Ghost: no part of level {}'s ghost matches the bike's meshes", level));
}

void ReplaySystem::SampleGhost()
{
    // The size test comes before a whole round, so the list grows by one pose for each part and
    // stays a multiple of the part count. Past the limit sampling stops, while the replay goes on
    // recording.
    if (mGhostParts.empty() || mGhost.poses.size() * sizeof(GhostRun::Pose) > GhostStore::kMaxBytes * 4)
        return;
    for (const Ref<Transform>& part : mGhostParts)
    {
        GhostRun::Pose pose;
        if (Transform* t = part.Get())
            pose = {t->position(), t->rotation()};
        else if (!mGhost.poses.empty())
            pose = mGhost.poses[mGhost.poses.size() - mGhost.parts.size()];
        mGhost.poses.push_back(pose);
    }
}

void ReplaySystem::Finish()
{
    mMode = Mode::Idle;
    mScene = nullptr;
    // Without an outcome the replay keeps its default, not completed with 0 s left, so a run left
    // early is stored but offers no ghost.
    if (mOutcome) mReplay.outcome = *mOutcome;
    // Store reads the ghost's part count for its log line, so it has to come before the ghost is
    // moved into Offer.
    Store();
    if (mReplay.outcome.completed)
    {
        mGhost.timeLeft = mReplay.outcome.timeLeft;
        DataFolder folder(mRuntime);
        if (GhostStore(folder).Offer(std::move(mGhost)))
            Log::Info(fmt::format("Ghost: level {}'s best run is now {:.3f} s left", mReplay.header.level,
                                  mReplay.outcome.timeLeft));
    }
    mGhost = GhostRun{};
    mGhostParts.clear();
}

void ReplaySystem::Store()
{
    const std::string text = WriteReplay(mReplay);
    const std::filesystem::path folder = mRuntime.dataDir() / kReplayFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<std::filesystem::path> stored = StoredReplays(folder);
    // Zero padding makes order by name equal order by number up to eight digits: 00000012 sorts
    // ahead of 00000100, where a bare 12 would sort after 100.
    const std::string name = fmt::format("{}/run-{:08}.replay", kReplayFolder, NextReplayNumber(stored));
    DataFolder data(mRuntime);
    if (!data.WriteText(name, text))
        Log::Error(fmt::format("Replay: could not store '{}'", name));
    else
        Log::Info(fmt::format("Replay: level {} run stored as '{}' ({} frames, {}, {} ghost parts)",
                              mReplay.header.level, name, mReplay.frames.size(),
                              mReplay.outcome.completed ? "completed" : "not completed",
                              mGhost.parts.size()));
    // Listed again so that the new file counts. With 12 files and 10 kept, the loop stops at i = 2
    // and the two lowest names go. The sum on the left avoids the unsigned wrap that size() -
    // kKeptReplays would give with fewer files than that.
    stored = StoredReplays(folder);
    for (size_t i = 0; i + kKeptReplays < stored.size(); ++i)
        std::filesystem::remove(stored[i], ec);
    if (!mExtraFile.empty())
    {
        if (!WriteAtomically(mExtraFile, text))
            Log::Error(fmt::format("Replay: could not write '{}'", mExtraFile.string()));
        // The request covers one run: the path is cleared even after a failed write, or the next
        // run would be written there too.
        mExtraFile.clear();
    }
}

std::string ReplaySystem::RecordTo(std::filesystem::path file)
{
    if (mMode == Mode::Playing) return "a replay is playing";
    if (mHooks.scene.empty()) return "the game names no level scene";
    // The current run ends first so that it goes to its own extra file, if it has one. The new
    // path is set last, once the level has loaded, so a failed load leaves none behind for a later
    // run.
    if (mMode == Mode::Recording) Finish();
    // Taken before the load, so the header holds the clocks and random states that the level's
    // start-up code meets. Play keeps the same order: restore, then load.
    SnapshotStart();
    mRuntime.LoadSceneNow(mHooks.scene);
    Scene* scene = mRuntime.scenes().activeScene();
    if (scene == nullptr || scene->name() != mHooks.scene)
        return fmt::format("'{}' did not load", mHooks.scene);
    mPending = ReplayFrame{};
    Begin(scene);
    mExtraFile = std::move(file);
    return "";
}

// A run whose scene is no longer active is ended first, so the same call can begin the next one. A
// recorded frame pairs what arrived since the previous frame start with the real delta passed in
// now.
void ReplaySystem::OnFrameStart(float realDeltaTime)
{
    Scene* active = mRuntime.scenes().activeScene();
    if (mMode == Mode::Recording && active != mScene) Finish();
    if (mMode == Mode::Idle && active != nullptr && !IsLastRun(active) && !mHooks.scene.empty() &&
        active->name() == mHooks.scene)
    {
        mPending.inputs.clear(); // what came before the run is not the run's
        mPending.ads.clear();
        mPending.http.clear();
        Begin(active);
    }
    if (mMode == Mode::Playing) CompareHttp();
    if (mMode == Mode::Recording && mReplay.frames.size() >= kMaxFrames)
    {
        Log::Warning(fmt::format(
            "Replay: the run reached {} frames; it is stored as it stands and recording stops", kMaxFrames));
        // Finish leaves the last-run mark in place, so the rest of this level is not picked up as
        // a new run.
        Finish();
    }
    if (mMode == Mode::Recording)
    {
        mPending.realDeltaTime = realDeltaTime;
        const std::array<int, 2> size{Screen::width(), Screen::height()};
        // A size is stored just when it changes; the header holds the first one.
        if (size != mScreen)
        {
            mPending.screen = size;
            mScreen = size;
        }
        mReplay.frames.push_back(std::move(mPending));
    }
    // A moved-from optional still counts as set, so without this reset a screen change would be
    // stored again with the next frame. In a playback it drops the completions just compared.
    mPending = ReplayFrame{};
}

// A run that ended with a finger down (the level left while the throttle was held) would leave
// that pointer held for whatever comes after the playback.
void ReplaySystem::ReleaseHeldPointers()
{
    for (const Pointer& pointer : mRuntime.input().pointers())
        if (pointer.phase != PointerPhase::Ended)
            mRuntime.input().InjectPointer(pointer.id, pointer.position, PointerPhase::Ended);
}

// Transfers end on another thread, so the frame a completion reaches the game is an outcome of
// the run; a playback whose completions come in other frames, or differ, is not the same run.
void ReplaySystem::CompareHttp()
{
    // mPlayedFrames is the index of the frame starting now. The lists have to agree in order as
    // well as content, and the first frame that differs is the one kept.
    if (mPlayedFrames < mReplay.frames.size() && !mHttpMismatch &&
        mPending.http != mReplay.frames[mPlayedFrames].http)
        mHttpMismatch = mPlayedFrames;
    ++mPlayedFrames;
}

void ReplaySystem::OnFixedStep(float)
{
    if (mMode == Mode::Idle) return;
    // Steps taken in another scene do not count in either mode, so a recording and its playback
    // number their steps alike once the level has been left.
    if (mRuntime.scenes().activeScene() != mScene) return;
    ++mSteps;
    // Step 50 takes both a ghost sample and a check; step 55 takes a sample and returns at the
    // next line.
    if (mMode == Mode::Recording && mSteps % kGhostSampleSteps == 0) SampleGhost();
    if (mSteps % kCheckSteps != 0) return;
    const uint64_t hash = StateHash(mScene, HudClock(), mStreamNames);
    if (mMode == Mode::Recording)
    {
        mReplay.checks.push_back({mSteps, hash});
        return;
    }
    const std::vector<ReplayCheck>& checks = mReplay.checks;
    // Passes over checks for steps that are not tested here. At step 100 an entry for step 70 is
    // skipped, one for 100 is compared, and one for 120 waits.
    while (mNextCheck < checks.size() && checks[mNextCheck].step < mSteps)
        ++mNextCheck;
    // After the first difference nothing more is compared, since later states follow from the one
    // that differed.
    if (!mVerify || mMismatch || mNextCheck >= checks.size() || checks[mNextCheck].step != mSteps) return;
    if (checks[mNextCheck].hash != hash) mMismatch = mSteps;
    ++mNextCheck;
}

std::optional<Replay> ReplaySystem::Load(const std::filesystem::path& file, std::string& error)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
    {
        error = fmt::format("cannot read '{}': {}", file.string(), ec.message());
        return std::nullopt;
    }
    // Tested before the read, so a file over the limit is turned away without being loaded into
    // memory.
    if (size > kMaxReplayBytes)
    {
        error = fmt::format("'{}' is larger than {} bytes", file.string(), kMaxReplayBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<Replay> replay = ReadReplay(text.str(), error);
    if (!replay)
    {
        error = fmt::format("'{}' is damaged: {}", file.string(), error);
        return std::nullopt;
    }
    // A playback simulates the run again from its inputs, and another build could turn the same
    // inputs into a different run.
    if (replay->header.buildId != BuildId())
    {
        error = fmt::format("'{}' was recorded by another build ({}; this build is {}); it cannot be played",
                            file.string(), replay->header.buildId, BuildId());
        return std::nullopt;
    }
    return replay;
}

void ReplaySystem::RestoreStart(const ReplayHeader& h)
{
    // Bound before the level loads, so its start-up code reads the recorded profile and writes to
    // this store.
    mPlaybackPrefs = std::make_unique<PreferenceStore>();
    for (const ReplayPref& pref : h.prefs)
    {
        if (pref.isString)
            mPlaybackPrefs->SetString(pref.key, pref.stringValue);
        else
            mPlaybackPrefs->SetInt(pref.key, pref.intValue);
    }
    PlayerPrefs::Bind(mPlaybackPrefs.get());
    Random::SetGlobalSeed(h.seed);
    if (mHooks.setTrafficSeed) mHooks.setTrafficSeed(h.trafficSeed);
    Screen::SetResolution(h.width, h.height);
    // A network this game does not know is skipped.
    for (const ReplayAdFill& fill : h.ads)
        if (const AdSdkStandIn* standIn = FindAdSdkStandIn(fill.network))
            standIn->service(mRuntime).SetFill(static_cast<AdKind>(fill.kind), fill.ready, fill.latency);
    TimeState& t = mRuntime.time();
    t.timeScale = h.clock.timeScale;
    t.frameTime = h.clock.frameTime;
    t.deltaTime = h.clock.deltaTime;
    t.unscaledDeltaTime = h.clock.unscaledDeltaTime;
    t.time = h.clock.time;
    t.fixedTime = h.clock.fixedTime;
    t.unscaledTime = h.clock.unscaledTime;
    t.realtimeSinceStartup = h.clock.realtimeSinceStartup;
    t.accumulator = h.clock.accumulator;
    t.frameCount = h.clock.frameCount;
    // The stream states go in last, after the seed and the setters above, so the level load that
    // follows draws on from the recorded values.
    for (const ReplayStream& stream : h.streams)
        Random::For(stream.name).SetState(stream.state);
}

ReplaySystem::PlayResult ReplaySystem::Play(const Replay& replay, bool verify)
{
    PlayResult result;
    // Both refusals come before anything is changed, so a recording in progress simply goes on.
    if (mMode == Mode::Playing)
    {
        result.error = "a replay is already playing";
        return result;
    }
    if (mRuntime.scenes().BuildIndexOf(replay.header.scene) < 0)
    {
        result.error = fmt::format("the run's scene '{}' is not in the build", replay.header.scene);
        return result;
    }
    // Worth knowing when a check fails: the ads object the menus make is not in a process that
    // started in the level.
    if (KeptObjects(mRuntime) != replay.header.kept)
        Log::Warning(fmt::format("Replay: the run started with [{}] kept across loads; this game has [{}]",
                                 fmt::join(replay.header.kept, ", "),
                                 fmt::join(KeptObjects(mRuntime), ", ")));
    if (mMode == Mode::Recording) Finish();
    // Read before RestoreStart replaces it, to be put back after the playback.
    const std::optional<uint64_t> trafficSeed = mHooks.trafficSeed ? mHooks.trafficSeed() : std::nullopt;
    RestoreStart(replay.header);
    mRuntime.LoadSceneNow(replay.header.scene);
    mScene = mRuntime.scenes().activeScene();
    MarkLastRun(mScene);
    mReplay = replay;
    mStreamNames.clear();
    for (const ReplayStream& s : replay.header.streams)
        mStreamNames.push_back(s.name);
    mSteps = 0;
    mNextCheck = 0;
    mVerify = verify;
    mMismatch.reset();
    mHttpMismatch.reset();
    mPlayedFrames = 0;
    // What was gathered before or during the load is dropped, so the first frame's completions are
    // compared from an empty list.
    mPending = ReplayFrame{};
    mMode = Mode::Playing;
    // A failed load does not return here: the error stops the loop at its first frame, and the
    // steps after it still put the profile and the traffic seed back.
    if (mScene == nullptr || mScene->name() != replay.header.scene)
        result.error = fmt::format("the scene '{}' did not load", replay.header.scene);
    for (const ReplayFrame& frame : replay.frames)
    {
        if (!result.error.empty() || mRuntime.quitRequested()) break;
        // What the recording took in before a frame is applied before Step, whose callbacks into
        // this class do the comparing. The recorded delta drives the step, so a playback does not
        // depend on how fast it runs.
        for (const ReplayAdFill& fill : frame.ads)
            if (const AdSdkStandIn* standIn = FindAdSdkStandIn(fill.network))
                standIn->service(mRuntime).SetFill(static_cast<AdKind>(fill.kind), fill.ready, fill.latency);
        if (frame.screen) Screen::SetResolution((*frame.screen)[0], (*frame.screen)[1]);
        for (const InputEvent& event : frame.inputs)
            mRuntime.input().Inject(event);
        mRuntime.Step(frame.realDeltaTime);
        ++result.frames;
    }
    result.steps = mSteps;
    result.checks = mNextCheck;
    result.mismatchStep = mMismatch;
    // A state difference is named ahead of an HTTP one, and either replaces an earlier error. The
    // last case catches a run that matched so far but left the level, or ran out of frames, with
    // checks still to come.
    if (verify && mMismatch)
        result.error = fmt::format("the replay diverged at physics step {}", *mMismatch);
    else if (verify && mHttpMismatch)
        result.error = fmt::format("the HTTP completions handed to the game before frame {} differ from the "
                                   "recorded ones",
                                   *mHttpMismatch);
    else if (verify && result.error.empty() && mNextCheck < replay.checks.size())
        result.error = fmt::format("the run ended at physics step {} before the recorded check at step {}",
                                   mSteps, replay.checks[mNextCheck].step);
    mMode = Mode::Idle;
    ReleaseHeldPointers();
    // Unbound before the store is freed, or the prefs would be left pointing at it.
    PlayerPrefs::Bind(nullptr);
    mPlaybackPrefs.reset();
    if (mHooks.setTrafficSeed) mHooks.setTrafficSeed(trafficSeed);
    // A run that ended loaded its results screen with the replayed profile; the player's own
    // profile must not meet that screen, so the level is loaded again instead.
    if (mRuntime.scenes().activeScene() != mScene) mRuntime.LoadSceneNow(replay.header.scene);
    // Marks whichever scene is active now, so the next OnFrameStart does not take the level left
    // by a playback for a new run.
    MarkLastRun(mRuntime.scenes().activeScene());
    mScene = nullptr;
    return result;
}

} // namespace eng
