#include "platform/audio/ClipLibrary.h"

#include "platform/audio/ClipSynth.h"
#include "platform/audio/MusicSynth.h"
#include "platform/engine/Log.h"

#include <fmt/format.h>

namespace eng
{

ClipLibrary ClipLibrary::CreateBuiltin(int sampleRate)
{
    ClipLibrary library;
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
    library.Add(MusicSynth::MenuMusic(sampleRate));
    library.Add(MusicSynth::LevelMusic(sampleRate));
    return library;
}

const ClipLibrary& ClipLibrary::Builtin()
{
    static const ClipLibrary library = CreateBuiltin();
    return library;
}

ClipPtr ClipLibrary::Get(std::string_view name) const
{
    auto it = mClips.find(name);
    if (it == mClips.end())
    {
        Log::Warning(fmt::format("audio: no clip named '{}'", name));
        return nullptr;
    }
    return it->second;
}

bool ClipLibrary::Contains(std::string_view name) const
{
    return mClips.find(name) != mClips.end();
}

std::vector<std::string> ClipLibrary::Names() const
{
    std::vector<std::string> names;
    names.reserve(mClips.size());
    for (const auto& [name, clip] : mClips)
        names.push_back(name);
    return names;
}

void ClipLibrary::Add(ClipPtr clip)
{
    if (!clip) return;
    mClips[clip->Name()] = std::move(clip);
}

} // namespace eng
