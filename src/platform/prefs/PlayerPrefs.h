#pragma once

#include <string>
#include <string_view>

namespace eng
{

class PreferenceStore;

// The static preference calls the game's scripts make. They go to the store the runtime binds;
// with nothing bound, to a process-wide store kept in memory.
class PlayerPrefs
{
public:
    // `store` must outlive the binding; nullptr returns to the in-memory store.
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
