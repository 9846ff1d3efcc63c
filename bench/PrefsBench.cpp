#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace
{
constexpr int kKeyCount = 64; // about what a player's profile holds

std::string KeyName(int index)
{
    return "profile.key." + std::to_string(index);
}

void BM_PlayerPrefsGetInt(benchmark::State& state)
{
    eng::PreferenceStore store;
    for (int i = 0; i < kKeyCount; ++i)
    {
        store.SetInt(KeyName(i), i);
    }
    eng::PlayerPrefs::Bind(&store);
    const std::string key = KeyName(kKeyCount / 2);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(eng::PlayerPrefs::GetInt(key));
    }
    eng::PlayerPrefs::Bind(nullptr);
}
BENCHMARK(BM_PlayerPrefsGetInt);

// As the game's scripts read: nothing bound, so each call finds the current runtime's store
// among its services.
void BM_PlayerPrefsGetIntFromTheRuntime(benchmark::State& state)
{
    eng::Runtime runtime;
    eng::PreferenceStore& store = eng::PlayerPrefs::Install(runtime);
    store.OpenInMemory(); // the read path alone, without a file under it
    for (int i = 0; i < kKeyCount; ++i)
    {
        store.SetInt(KeyName(i), i);
    }
    const std::string key = KeyName(kKeyCount / 2);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(eng::PlayerPrefs::GetInt(key));
    }
}
BENCHMARK(BM_PlayerPrefsGetIntFromTheRuntime);

// The floor the store's read path is compared against.
void BM_HashMapGetInt(benchmark::State& state)
{
    std::unordered_map<std::string, int> values;
    for (int i = 0; i < kKeyCount; ++i)
    {
        values.emplace(KeyName(i), i);
    }
    const std::string key = KeyName(kKeyCount / 2);
    for (auto _ : state)
    {
        auto found = values.find(key);
        benchmark::DoNotOptimize(found != values.end() ? found->second : 0);
    }
}
BENCHMARK(BM_HashMapGetInt);

// One committed, synced transaction per call, on the file system the temporary folder lives on.
void BM_PlayerPrefsDurableSetInt(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("prefs-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        eng::PreferenceStore store;
        if (!store.Open(folder / "prefs.db"))
        {
            state.SkipWithError("the preference store did not open on disk");
            return;
        }
        eng::PlayerPrefs::Bind(&store);
        int value = 0;
        for (auto _ : state)
        {
            eng::PlayerPrefs::SetInt("profile.coins", ++value);
        }
        eng::PlayerPrefs::Bind(nullptr);
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlayerPrefsDurableSetInt)->UseRealTime();

} // namespace
