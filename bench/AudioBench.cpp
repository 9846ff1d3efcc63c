#include "AllocationCounter.h"

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/traffic/TrafficAgent.h"
#include "scenes/PoliceCar.h"
#include "scenes/TownSounds.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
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

// Each music loop's recipe alone (the library makes both on worker threads at start-up).
static void BM_AudioMusicSynthesis(benchmark::State& state)
{
    const bool level = state.range(0) != 0;
    for (auto _ : state)
    {
        ClipPtr clip = level ? MusicSynth::LevelMusic(44100) : MusicSynth::MenuMusic(44100);
        benchmark::DoNotOptimize(clip);
    }
    state.SetLabel(level ? "level" : "menu");
}
BENCHMARK(BM_AudioMusicSynthesis)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What start-up waits for: CreateBuiltin returning, the music still being made aside (the wait
// for it, when the library is dropped, is left out of the timing).
static void BM_AudioClipLibraryReturns(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto library = std::make_unique<ClipLibrary>(ClipLibrary::CreateBuiltin(44100));
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AudioClipLibraryReturns)->Unit(benchmark::kMillisecond);

// One frame of 40 traffic cars' engine sounds while the camera sweeps along them, so cars keep
// crossing the audible range (their loops stopping and starting): heap allocations per frame.
static void BM_AudioTrafficSoundFrame(benchmark::State& state)
{
    Log::SetEchoToStderr(false);
    Runtime runtime;
    PlayerPrefs::Install(runtime);
    GameObject* camera = nullptr;
    runtime.scenes().AddToBuild("Street",
                                [&](SceneBuild& build)
                                {
                                    build.Slice(
                                        [&]
                                        {
                                            camera = GameObject::Create("Main Camera");
                                            camera->SetTag("MainCamera");
                                            camera->AddComponent<Camera>();
                                            for (int i = 0; i < 40; ++i)
                                            {
                                                GameObject* car = GameObject::Create("Car");
                                                car->AddComponent<TrafficAgent>();
                                                if (i % 5 == 0)
                                                    game::AddPoliceLights(car, Vec3(0.0f, 1.0f, 0.0f), 1.2f,
                                                                          true);
                                                game::AddCarSound(car);
                                                car->transform()->SetPosition(Vec3(20.0f * i, 0.0f, 5.0f));
                                            }
                                        });
                                });
    runtime.scenes().LoadScene(0);
    runtime.StepFrames(10, 1.0f / 60.0f);
    float x = 0.0f;
    const uint64_t allocations = bench::AllocationCount();
    for (auto _ : state)
    {
        x = std::fmod(x + 2.0f, 800.0f);
        camera->transform()->SetPosition(Vec3(x, 2.0f, 0.0f));
        runtime.Step(1.0f / 60.0f);
    }
    state.counters["allocsPerFrame"] =
        double(bench::AllocationCount() - allocations) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_AudioTrafficSoundFrame);
