#include "platform/prefs/PreferenceStore.h"

#include "platform/engine/Log.h"
#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/PrefsFiles.h"

#include <algorithm>
#include <fmt/format.h>

namespace eng
{

namespace
{
constexpr const char* kInMemory = "preferences are kept in memory for this run";
}

PreferenceStore::PreferenceStore() : mDatabase(std::make_unique<PrefsDatabase>()) {}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::Open(const std::filesystem::path& file)
{
    OpenInMemory();
    const std::string name = file.string();
    if (std::string error = prefs_files::CreateParentFolders(file); !error.empty())
    {
        Log::Error(fmt::format("Preference store {} cannot be created ({}); {}", name, error, kInMemory));
        return false;
    }

    PrefsDatabase::OpenResult result = mDatabase->Open(file);
    if (result.status == PrefsDatabase::Status::Damaged)
    {
        const std::filesystem::path target = prefs_files::DamagedName(file);
        if (std::string error = prefs_files::MoveStore(file, target); !error.empty())
        {
            Log::Error(
                fmt::format("Preference store {} is damaged ({}) and could not be moved aside ({}); {}", name,
                            result.reason, error, kInMemory));
            return false;
        }
        Log::Error(
            fmt::format("Preference store {} is damaged ({}); moved it to {} and started a fresh store", name,
                        result.reason, target.string()));
        result = mDatabase->Open(file);
    }

    // Values read from a file that cannot be written still serve this run.
    for (PrefsDatabase::Row& row : result.rows)
    {
        mValues.insert_or_assign(std::move(row.key), std::move(row.value));
    }
    switch (result.status)
    {
    case PrefsDatabase::Status::Ok:
        mFile = file;
        Log::Info(fmt::format("Preference store {} opened with {} keys", name, mValues.size()));
        return true;
    case PrefsDatabase::Status::Locked:
        Log::Error(
            fmt::format("Preference store {} is locked by another connection ({}); left it untouched, {}",
                        name, result.reason, kInMemory));
        break;
    case PrefsDatabase::Status::ReadOnly:
        Log::Error(fmt::format("Preference store {} is read-only ({}); left it untouched, {}", name,
                               result.reason, kInMemory));
        break;
    case PrefsDatabase::Status::Damaged:
        Log::Error(fmt::format("Preference store {} is damaged again after starting afresh ({}); {}", name,
                               result.reason, kInMemory));
        break;
    case PrefsDatabase::Status::Failed:
        Log::Error(
            fmt::format("Preference store {} cannot be opened ({}); {}", name, result.reason, kInMemory));
        break;
    }
    return false;
}

void PreferenceStore::OpenInMemory()
{
    mDatabase->Close();
    mValues.clear();
    mFile.clear();
}

bool PreferenceStore::IsPersistent() const
{
    return mDatabase->IsOpen();
}

PreferenceStore::Durability PreferenceStore::ReadDurability() const
{
    return {mDatabase->JournalMode(), mDatabase->Synchronous()};
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const
{
    auto found = mValues.find(key);
    if (found == mValues.end())
    {
        return defaultValue;
    }
    const int* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    auto found = mValues.find(key);
    if (found == mValues.end())
    {
        return std::string(defaultValue);
    }
    const std::string* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value)
{
    auto found = mValues.find(key);
    if (found == mValues.end())
    {
        mValues.emplace(std::string(key), value);
    }
    else
    {
        found->second = value;
    }
    if (mDatabase->IsOpen())
    {
        if (std::string error = mDatabase->Put(key, value); !error.empty())
        {
            ReportWriteFailure("save", key, error);
        }
    }
}

void PreferenceStore::SetString(std::string_view key, std::string_view value)
{
    auto found = mValues.find(key);
    if (found == mValues.end())
    {
        mValues.emplace(std::string(key), std::string(value));
    }
    else
    {
        found->second = std::string(value);
    }
    if (mDatabase->IsOpen())
    {
        if (std::string error = mDatabase->Put(key, value); !error.empty())
        {
            ReportWriteFailure("save", key, error);
        }
    }
}

bool PreferenceStore::HasKey(std::string_view key) const
{
    return mValues.find(key) != mValues.end();
}

void PreferenceStore::DeleteKey(std::string_view key)
{
    auto found = mValues.find(key);
    if (found != mValues.end())
    {
        mValues.erase(found);
    }
    if (mDatabase->IsOpen())
    {
        if (std::string error = mDatabase->Erase(key); !error.empty())
        {
            ReportWriteFailure("delete", key, error);
        }
    }
}

void PreferenceStore::DeleteAll()
{
    mValues.clear();
    if (mDatabase->IsOpen())
    {
        if (std::string error = mDatabase->EraseAll(); !error.empty())
        {
            ReportWriteFailure("delete", "every key", error);
        }
    }
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const
{
    std::vector<Entry> entries;
    entries.reserve(mValues.size());
    for (const auto& [key, value] : mValues)
    {
        Entry entry{key, ValueType::Int, 0, {}};
        if (const int* number = std::get_if<int>(&value))
        {
            entry.intValue = *number;
        }
        else
        {
            entry.type = ValueType::String;
            entry.stringValue = std::get<std::string>(value);
        }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

void PreferenceStore::ReportWriteFailure(std::string_view what, std::string_view key,
                                         const std::string& error) const
{
    Log::Error(fmt::format("Preference store {}: could not {} '{}' ({}); the change is kept in memory only",
                           mFile.string(), what, key, error));
}

} // namespace eng
