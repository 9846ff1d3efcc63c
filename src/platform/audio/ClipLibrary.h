#pragma once

#include "platform/audio/AudioClip.h"

#include <future>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

// Every clip the game plays, synthesised in code (no sound files ship with the game). Names:
//
//   looping:  engine_low, engine_mid, engine_high   engine layers at low, mid and high revs
//             nitro, skid, rolling, siren           effects held while something lasts
//             car_engine                            a traffic car's engine
//             ambient_hum, ambient_wind,            the town's beds
//             ambient_birds, ambient_water
//             music_menu, music_level               music
//   one-shot: impact, gear_change, click, warning, jingle_completed, jingle_failed
//
// Looping clips report IsLoopable() and repeat without a click.
class ClipLibrary
{
public:
    // An empty library; Add clips to it.
    ClipLibrary() = default;
    // Synthesises every built-in clip at `sampleRate` (deterministic). The two music loops, the
    // dearest to make, are rendered on worker threads while the rest are made here; a Get of one
    // waits for it, so nobody ever sees a half-made clip, and the samples do not depend on timing.
    static ClipLibrary CreateBuiltin(int sampleRate = 44100);
    // The built-in clips, synthesised on first use and shared for the life of the process: at
    // 44100 Hz, or at the rate the first PrepareBuiltin asked for.
    static const ClipLibrary& Builtin();
    // Starts making Builtin() at `sampleRate` on a worker thread (once; later calls do nothing), so
    // the first screen finds the clips ready; a Builtin() call before it is done waits for it.
    // Output that nobody hears (a headless run that records nothing) asks for kSilentSampleRate:
    // the clips keep their names, lengths and loops at a quarter of the synthesis.
    static constexpr int kSilentSampleRate = 11025;
    static void PrepareBuiltin(int sampleRate = 44100);

    // The clip called `name`, or nullptr (with a warning in the log) when there is none.
    ClipPtr Get(std::string_view name) const;
    bool Contains(std::string_view name) const;
    // Every name, sorted.
    std::vector<std::string> Names() const;
    // Adds or replaces a clip under its own name; a null clip is ignored.
    void Add(ClipPtr clip);
    // Adds or replaces a clip still being made under `name`; Get waits for it.
    void AddPending(std::string name, std::shared_future<ClipPtr> clip);

private:
    std::map<std::string, ClipPtr, std::less<>> mClips;
    std::map<std::string, std::shared_future<ClipPtr>, std::less<>> mPending;
};

} // namespace eng
