#pragma once

#include "platform/input/Input.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng
{

// A level run as a replay holds it: how the run started, then what every frame was fed, then the
// state checks taken as it ran. Floats and doubles are kept as their bit patterns, so a run
// played back starts from exactly the recorded numbers.
struct ReplayStream
{
    std::string name;
    std::array<uint64_t, 4> state{};
};

struct ReplayPref
{
    std::string key;
    bool isString = false;
    int intValue = 0;
    std::string stringValue;
};

struct ReplayAdFill
{
    std::string network;
    int kind = 0;
    bool ready = false;
    std::optional<float> latency;
};

struct ReplayClock
{
    float timeScale = 1.0f;
    float deltaTime = 0.0f; // the last frame's: a script's first Start still reads it
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double frameTime = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    double realtimeSinceStartup = 0.0;
    double accumulator = 0.0;
    uint64_t frameCount = 0;
};

struct ReplayHeader
{
    static constexpr int kFormatVersion = 1;
    int version = kFormatVersion;
    std::string buildId;
    std::string scene; // the level scene the run played in
    uint64_t seed = 1;
    std::optional<uint64_t> trafficSeed;
    int width = 1280;
    int height = 720;
    int level = 0;
    int bike = 0;
    ReplayClock clock;
    std::vector<ReplayStream> streams;
    std::vector<ReplayPref> prefs;
    std::vector<ReplayAdFill> ads;
    std::vector<std::string> kept; // the objects kept across loads when the run started
};

struct ReplayHttp
{
    std::string url;
    long status = 0;
    uint64_t bytes = 0;
    bool operator==(const ReplayHttp&) const = default;
};

struct ReplayFrame
{
    float realDeltaTime = 0.0f;
    std::vector<InputEvent> inputs;           // queued before the frame, in order
    std::vector<ReplayAdFill> ads;            // fill changes made before the frame
    std::optional<std::array<int, 2>> screen; // a new screen size taken before the frame
    std::vector<ReplayHttp> http;             // HTTP completions the game was handed since the frame before
};

struct ReplayCheck
{
    uint64_t step = 0; // physics steps since the run started
    uint64_t hash = 0;
};

struct ReplayOutcome
{
    bool completed = false;
    float timeLeft = 0.0f;
};

struct Replay
{
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayCheck> checks;
    ReplayOutcome outcome;
};

// JSON lines: the header, one line per frame and per check, and the outcome last.
std::string WriteReplay(const Replay& replay);

// Reads untrusted text: every type, length and count is checked. nullopt with `error` set (the
// line and what is wrong with it) for anything damaged; never throws.
std::optional<Replay> ReadReplay(std::string_view text, std::string& error);

// The largest replay read (a run of an hour at 60 frames a second fits many times over).
constexpr size_t kMaxReplayBytes = 256u << 20;

} // namespace eng
