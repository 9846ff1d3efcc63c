#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioBackend.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace eng;

// Start-up cost of synthesising every built-in clip.
static void BM_AudioClipLibrarySynthesis(benchmark::State& state)
{
    for (auto _ : state)
    {
        ClipLibrary library = ClipLibrary::CreateBuiltin(44100);
        benchmark::DoNotOptimize(library);
    }
}
BENCHMARK(BM_AudioClipLibrarySynthesis)->Unit(benchmark::kMillisecond);

// One frame of the null backend with 32 looping voices at mixed pitches.
static void BM_AudioNullUpdate32Voices(benchmark::State& state)
{
    const ClipLibrary& library = ClipLibrary::Builtin();
    const std::vector<std::string> names = library.Names();
    NullAudioBackend backend;
    for (int i = 0; i < 32; ++i)
    {
        VoiceId voice = backend.CreateVoice();
        backend.SetClip(voice, library.Get(names[static_cast<size_t>(i) % names.size()]));
        backend.SetLoop(voice, true);
        backend.SetPitch(voice, 0.5f + 0.05f * static_cast<float>(i));
        backend.Play(voice);
    }
    for (auto _ : state)
    {
        backend.Update(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AudioNullUpdate32Voices);
