#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng
{

class PrefsDatabase;

// The persistent key-value store behind PlayerPrefs. Ints and strings share one key space and
// the last write decides a key's type. Reads come from memory; every write is committed and
// synced to the SQLite file before it returns. A damaged file is moved aside and replaced by a
// fresh one; a locked or read-only file is left alone and the store runs in memory.
class PreferenceStore
{
public:
    enum class ValueType
    {
        Int,
        String,
    };

    struct Entry
    {
        std::string key;
        ValueType type = ValueType::Int;
        int intValue = 0;        // meaningful when type is Int
        std::string stringValue; // meaningful when type is String
    };

    // Diagnostics read back from the live SQLite connection.
    struct Durability
    {
        std::string journalMode; // "wal" when in force; "" when in memory
        int synchronous = -1;    // 2 is full; -1 when in memory
    };

    PreferenceStore(); // starts in memory
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    ~PreferenceStore();

    // Binds the store to `file` (creating it and its folders when missing) and loads it. Returns
    // true when the store is persistent; on false the store runs in memory, holding whatever
    // could still be read, and the log says why.
    bool Open(const std::filesystem::path& file);
    // Drops any file binding and every value; nothing is written anywhere afterwards.
    void OpenInMemory();
    bool IsPersistent() const;
    const std::filesystem::path& File() const { return mFile; } // empty when in memory
    Durability ReadDurability() const;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    std::vector<Entry> Entries() const; // sorted by key

private:
    using Value = std::variant<int, std::string>;

    struct KeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    void ReportWriteFailure(std::string_view what, std::string_view key, const std::string& error) const;

    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> mValues;
    std::unique_ptr<PrefsDatabase> mDatabase;
    std::filesystem::path mFile;
};

} // namespace eng
