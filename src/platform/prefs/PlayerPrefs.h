#pragma once

#include <string>
#include <string_view>

namespace eng
{

class PreferenceStore;
class Runtime;

// The static preference calls the game's scripts make. They go to the store bound with Bind, if
// any; else to the current runtime's store, "prefs.sqlite" in its data folder, opened on first
// use and closed with the runtime; with no runtime, to a process-wide store kept in memory.
class PlayerPrefs
{
public:
    // Opens `runtime`'s store now instead of on first use and returns it. The app and the test
    // fixtures call it as a run starts, so the store's state and any recovery are logged before
    // the first scene and the store outlives every service created after it.
    static PreferenceStore& Install(Runtime& runtime);
    // `store` must outlive the binding and wins over any runtime's; nullptr ends the binding.
    static void Bind(PreferenceStore* store);
    static PreferenceStore& Store();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes land as they are made; this only retries a store that was locked or full and
    // writes the changes held in memory since.
    static void Save();
};

} // namespace eng
