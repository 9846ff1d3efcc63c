/*
 * Builds and serves a set of named clips, some finished and some still being rendered. Finished
 * clips sit in one map and futures in another, and the two add methods keep a name from being in
 * both. Get looks among the finished clips first and otherwise waits on the future. The shared
 * built-in library is made once, either by the worker that PrepareBuiltin starts or by the first
 * caller of Builtin.
 */
#include "platform/audio/ClipLibrary.h"

#include "platform/audio/AmbientSynth.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/MusicSynth.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <mutex>
#include <system_error>

namespace eng
{

namespace
{
// `recipe` run on a worker thread; where no thread can be started it runs here instead.
std::shared_future<ClipPtr> MadeAside(ClipPtr (*recipe)(int), int sampleRate)
{
    try
    {
        // A shared_future can be read repeatedly and through a const library, which Get relies on;
        // a plain future gives its value once.
        return std::async(std::launch::async, recipe, sampleRate).share();
    }
    catch (const std::system_error& e)
    {
        Log::Warning(fmt::format("audio: no worker thread for music ({}); making it now", e.what()));
        std::promise<ClipPtr> made;
        // The recipe runs on the calling thread, and the future returned is already complete, so
        // callers need no special case.
        made.set_value(recipe(sampleRate));
        return made.get_future().share();
    }
}
} // namespace

ClipLibrary ClipLibrary::CreateBuiltin(int sampleRate)
{
    ClipLibrary library;
    // The music is started before the other clips so that its rendering overlaps with theirs.
    library.AddPending("music_menu", MadeAside(MusicSynth::MenuMusic, sampleRate));
    library.AddPending("music_level", MadeAside(MusicSynth::LevelMusic, sampleRate));
    library.Add(ClipSynth::EngineLayer("engine_low", ClipSynth::EngineLow(), sampleRate));
    library.Add(ClipSynth::EngineLayer("engine_mid", ClipSynth::EngineMid(), sampleRate));
    library.Add(ClipSynth::EngineLayer("engine_high", ClipSynth::EngineHigh(), sampleRate));
    library.Add(ClipSynth::Impact(sampleRate));
    library.Add(ClipSynth::GearChange(sampleRate));
    library.Add(ClipSynth::Nitro(sampleRate));
    library.Add(ClipSynth::Skid(sampleRate));
    library.Add(ClipSynth::Rolling(sampleRate));
    library.Add(ClipSynth::Click(sampleRate));
    library.Add(ClipSynth::Warning(sampleRate));
    library.Add(ClipSynth::Siren(sampleRate));
    library.Add(MusicSynth::JingleCompleted(sampleRate));
    library.Add(MusicSynth::JingleFailed(sampleRate));
    library.Add(AmbientSynth::TrafficHum(sampleRate));
    library.Add(AmbientSynth::Wind(sampleRate));
    library.Add(AmbientSynth::Birds(sampleRate));
    library.Add(AmbientSynth::Water(sampleRate));
    library.Add(AmbientSynth::CarEngine(sampleRate));
    return library;
}

namespace
{
// Read once, when Builtin() first builds the library; a store after that changes nothing.
std::atomic<int> gBuiltinSampleRate{44100};
}

const ClipLibrary& ClipLibrary::Builtin()
{
    // Initialisation of a local static is thread-safe: callers arriving during the build block
    // until it is complete.
    static const ClipLibrary library = CreateBuiltin(gBuiltinSampleRate.load());
    return library;
}

void ClipLibrary::PrepareBuiltin(int sampleRate)
{
    static std::once_flag once;
    // Kept static because the destructor of a std::async future waits for its task; a local one
    // would make PrepareBuiltin block for the whole synthesis.
    static std::future<void> preparing;
    std::call_once(once,
                   [sampleRate]
                   {
                       // Stored before the worker starts, so the worker sees the rate. Zero or
                       // negative rates become 44100.
                       gBuiltinSampleRate.store(sampleRate > 0 ? sampleRate : 44100);
                       try
                       {
                           preparing = std::async(std::launch::async, [] { Builtin(); });
                       }
                       catch (const std::system_error& e)
                       {
                           // Nothing is lost here: the first Builtin() call then makes the clips
                           // on its own thread.
                           Log::Warning(fmt::format("audio: no worker thread for the clips ({})", e.what()));
                       }
                   });
}

ClipPtr ClipLibrary::Get(std::string_view name) const
{
    auto it = mClips.find(name);
    if (it == mClips.end())
    {
        // The entry stays in mPending after the wait, and later calls get the ready clip at once.
        // An exception thrown by the recipe on its worker is rethrown here.
        if (auto pending = mPending.find(name); pending != mPending.end()) return pending->second.get();
        Log::Warning(fmt::format("audio: no clip named '{}'", name));
        return nullptr;
    }
    return it->second;
}

bool ClipLibrary::Contains(std::string_view name) const
{
    // Counts a pending clip as present without waiting for it.
    return mClips.find(name) != mClips.end() || mPending.find(name) != mPending.end();
}

std::vector<std::string> ClipLibrary::Names() const
{
    std::vector<std::string> names;
    names.reserve(mClips.size() + mPending.size());
    for (const auto& [name, clip] : mClips)
        names.push_back(name);
    for (const auto& [name, clip] : mPending)
        names.push_back(name);
    // Each map is already in order, but the two runs joined together are not.
    std::sort(names.begin(), names.end());
    return names;
}

void ClipLibrary::Add(ClipPtr clip)
{
    if (!clip) return;
    // Without this, Names would list the name twice.
    mPending.erase(clip->Name());
    mClips[clip->Name()] = std::move(clip);
}

void ClipLibrary::AddPending(std::string name, std::shared_future<ClipPtr> clip)
{
    // Must come before the next line, which moves `name` away.
    mClips.erase(name);
    mPending[std::move(name)] = std::move(clip);
}

} // namespace eng
