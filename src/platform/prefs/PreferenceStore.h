#pragma once

#include "platform/prefs/PrefsDatabase.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng
{

// The persistent key-value store behind PlayerPrefs. Ints and strings share one key space and
// the last write decides a key's type. Reads come from memory; every write is committed and
// synced to the SQLite file before it returns. A damaged file is moved aside and replaced by a
// fresh one holding every row a table scan still reads. A file that cannot take writes (locked,
// read-only, disk full) is never moved: its values are served and writes apply in memory. Writes
// held back from a locked or full store are retried and written in order once it takes them.
class PreferenceStore
{
public:
    enum class State
    {
        Durable,  // every write lands in the file before it returns
        ReadOnly, // the file's values are served; writes live in memory for this run
        Memory,   // no usable file (none bound, unusable, disk full): writes live in memory
        Locked,   // another connection holds the file; writes are held and retried
    };
    static const char* StateName(State state); // "durable", "read-only", "memory", "locked"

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
    // Drops any file binding and every value (after one last try at writing held changes);
    // nothing is written anywhere afterwards.
    void OpenInMemory();
    bool IsPersistent() const { return mState == State::Durable; }
    State CurrentState() const { return mState; }
    // The file when persistent; empty otherwise.
    std::filesystem::path File() const { return IsPersistent() ? mPath : std::filesystem::path(); }
    Durability ReadDurability() const;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    // Each write applies at once in memory and returns true when it also reached the file.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Tries a locked or full store now and writes every held change in one transaction, oldest
    // first. Returns true when nothing is held back any more. Writes retry on their own at most
    // once per retry interval, and the destructor tries once more.
    bool Flush();
    void SetRetryInterval(std::chrono::milliseconds interval) { mRetryInterval = interval; }
    size_t HeldChanges() const { return mHeld.size(); }

    std::vector<Entry> Entries() const; // sorted by key

private:
    using Value = std::variant<int, std::string>;

    struct KeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    using Change = PrefsDatabase::Change;

    PrefsDatabase::OpenResult OpenOrRecover();
    PrefsDatabase::OpenResult StartAfresh(PrefsDatabase::OpenResult damaged);
    void Settle(const PrefsDatabase::OpenResult& result);
    bool Write(Change change);
    void ApplyInMemory(const Change& change);
    void Hold(Change change);
    void Degrade(const PrefsDatabase::WriteResult& failure, const Change& change);
    bool Retryable() const;
    bool Reopen();

    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> mValues;
    std::unique_ptr<PrefsDatabase> mDatabase;
    std::filesystem::path mPath; // the bound file, also while it cannot be written
    State mState = State::Memory;
    std::vector<Change> mHeld; // changes the file has not taken yet, at most one per key
    std::chrono::milliseconds mRetryInterval{1000};
    std::chrono::steady_clock::time_point mLastAttempt{};
};

} // namespace eng
