/*
 * Serves preference reads from a map in memory and mirrors each change to a SQLite file for as
 * long as that file takes writes. Open loads the rows, after replacing a damaged file if need be,
 * and Settle turns the outcome into mState, which decides where later writes go. Write changes the
 * map first and then the file; when the file refuses, Degrade picks the new state and Hold queues
 * the change if a retry makes sense. Flush replays that queue in one transaction and makes the
 * store durable again, calling Reopen first when the connection is closed.
 */
#include "platform/prefs/PreferenceStore.h"

#include "platform/engine/Log.h"
#include "platform/prefs/PrefsFiles.h"

#include <algorithm>
#include <fmt/format.h>

namespace eng
{

namespace
{
// Endings for log messages. kHeld promises a later write, so in Degrade it goes only with the
// states in which Write goes on to hold the change.
constexpr const char* kInMemory = "preferences are kept in memory for this run";
constexpr const char* kHeld = "changes are kept in memory and written once it takes them again";

using Status = PrefsDatabase::Status;
} // namespace

const char* PreferenceStore::StateName(State state)
{
    switch (state)
    {
    case State::Durable:
        return "durable";
    case State::ReadOnly:
        return "read-only";
    case State::Memory:
        return "memory";
    case State::Locked:
        return "locked";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new state is not handled above.
    return "memory";
}

// mDatabase is created closed and never replaced, so the other methods use it without a null check
// and ask IsOpen where it matters.
PreferenceStore::PreferenceStore() : mDatabase(std::make_unique<PrefsDatabase>()) {}

// Held changes are otherwise retried only by a later write or an explicit Flush, so this is their
// last chance to reach the file.
PreferenceStore::~PreferenceStore()
{
    if (!mHeld.empty() && !Flush())
    {
        Log::Error(fmt::format("Preference store {}: {} changes could not be written before closing",
                               mPath.string(), mHeld.size()));
    }
}

bool PreferenceStore::Open(const std::filesystem::path& file)
{
    // Detaching first gives changes held for the previous file a last try there, and keeps its
    // values from mixing with those of the new one.
    OpenInMemory();
    const std::string name = file.string();
    if (std::string error = prefs_files::CreateParentFolders(file); !error.empty())
    {
        Log::Error(fmt::format("Preference store {} cannot be created ({}); {}", name, error, kInMemory));
        return false;
    }
    // Set only once the folders exist: with an empty mPath, Retryable stays false and a failed
    // Open leaves a plain in-memory store.
    mPath = file;
    // Has to come before the database is opened, because opening creates an empty file where none
    // exists and would take the place of the one being put back.
    if (prefs_files::FinishInterruptedSalvage(file))
    {
        Log::Warning(
            fmt::format("Preference store {}: put back the fresh store a restart left beside it", name));
    }
    PrefsDatabase::OpenResult result = OpenOrRecover();
    // Values read from a file that cannot be written still serve this run.
    for (PrefsDatabase::Row& row : result.rows)
    {
        // Moving empties the rows, which is fine because Settle reads only the status and reason.
        // It runs after this loop since its messages report mValues.size().
        mValues.insert_or_assign(std::move(row.key), std::move(row.value));
    }
    Settle(result);
    return IsPersistent();
}

// Recovery runs at most once per call: the result of StartAfresh is returned as it is, even if it
// is Damaged again, so a file that keeps failing cannot cause a loop.
PrefsDatabase::OpenResult PreferenceStore::OpenOrRecover()
{
    PrefsDatabase::OpenResult result = mDatabase->Open(mPath);
    return result.status == Status::Damaged ? StartAfresh(std::move(result)) : result;
}

// The rows still readable go into a complete new file first; only then is the damaged one moved
// aside and the new one put in its place, so no moment exists where those rows are nowhere.
PrefsDatabase::OpenResult PreferenceStore::StartAfresh(PrefsDatabase::OpenResult damaged)
{
    const std::string name = mPath.string();
    const std::filesystem::path fresh = prefs_files::SalvageName(mPath);
    std::string salvageError;
    if (!damaged.rows.empty())
    {
        prefs_files::RemoveSalvage(fresh); // a copy left by an earlier attempt; the original is here
        salvageError = PrefsDatabase::WriteNewStore(fresh, damaged.rows);
        if (!salvageError.empty())
        {
            prefs_files::RemoveSalvage(fresh);
            Log::Error(fmt::format("Preference store {}: could not copy its {} readable rows ({})", name,
                                   damaged.rows.size(), salvageError));
        }
    }
    // Both tests are needed: with no readable rows salvageError is empty too, yet no fresh file
    // was written that could be put in place.
    const bool salvaged = !damaged.rows.empty() && salvageError.empty();
    const std::filesystem::path target = prefs_files::DamagedName(mPath);
    if (std::string error = prefs_files::MoveStore(mPath, target); !error.empty())
    {
        prefs_files::RemoveSalvage(fresh);
        Log::Error(fmt::format("Preference store {} is damaged ({}) and could not be moved aside ({}); "
                               "serving the {} rows it still holds, {}",
                               name, damaged.reason, error, damaged.rows.size(), kInMemory));
        // The status is still Damaged, so Open loads these rows and Settle then drops the path,
        // after which no write touches the damaged file.
        return damaged;
    }
    if (salvaged)
    {
        if (std::string error = prefs_files::PutInPlace(fresh, mPath); !error.empty())
        {
            Log::Error(fmt::format("Preference store {}: could not put the rescued rows in place ({})", name,
                                   error));
        }
    }
    Log::Error(fmt::format("Preference store {} is damaged ({}); moved it to {} and started a fresh store "
                           "with the {} rows still readable",
                           name, damaged.reason, target.string(), damaged.rows.size()));
    // Opens the rescued copy, or creates an empty store when there was nothing to rescue or the
    // copy failed.
    PrefsDatabase::OpenResult result = mDatabase->Open(mPath);
    // Comparing counts catches a copy that was never written or not put in place: with 40 rows
    // rescued and 0 in the reopened file, all 40 are written again in one transaction.
    if (result.status == Status::Ok && !damaged.rows.empty() && result.rows.size() < damaged.rows.size())
    {
        // The rescued copy did not make it; the rows are still in memory, so write them now.
        std::vector<Change> changes;
        for (const PrefsDatabase::Row& row : damaged.rows)
        {
            changes.push_back({Change::Kind::Put, row.key, row.value});
        }
        if (PrefsDatabase::WriteResult written = mDatabase->Apply(changes); !written.Ok())
        {
            Log::Error(fmt::format("Preference store {}: could not write the rescued rows ({})", name,
                                   written.error));
        }
        result.rows = std::move(damaged.rows);
    }
    return result;
}

// Ok, Locked and ReadOnly return early and keep mPath; Damaged and Failed break out of the switch
// to the shared ending, which unbinds the file.
void PreferenceStore::Settle(const PrefsDatabase::OpenResult& result)
{
    const std::string name = mPath.string();
    switch (result.status)
    {
    case Status::Ok:
        mState = State::Durable;
        Log::Info(fmt::format("Preference store {} opened with {} keys", name, mValues.size()));
        return;
    case Status::Locked:
        mState = State::Locked;
        // Counts the failed open as an attempt, so the next write does not at once sit through the
        // database's busy timeout again.
        mLastAttempt = std::chrono::steady_clock::now();
        Log::Error(fmt::format("Preference store {} is locked by another connection ({}); left it untouched, "
                               "{}; changes are kept in memory and written once the lock is gone",
                               name, result.reason, kInMemory));
        return;
    case Status::ReadOnly:
        mState = State::ReadOnly;
        Log::Error(fmt::format("Preference store {} is read-only ({}); serving its {} values, left it "
                               "untouched, {}",
                               name, result.reason, mValues.size(), kInMemory));
        return;
    case Status::Damaged:
        Log::Error(fmt::format("Preference store {} is damaged ({}); {}", name, result.reason, kInMemory));
        break;
    case Status::Failed:
        Log::Error(
            fmt::format("Preference store {} cannot be opened ({}); {}", name, result.reason, kInMemory));
        break;
    }
    mState = State::Memory;
    // An empty path makes Retryable false, so from here on writes change only the map and are not
    // queued.
    mPath.clear();
}

void PreferenceStore::OpenInMemory()
{
    // Must precede the resets below: Flush needs the path, the state and the held list, and may
    // even reopen the file.
    if (!mHeld.empty() && !Flush())
    {
        Log::Error(fmt::format("Preference store {}: {} changes could not be written before detaching",
                               mPath.string(), mHeld.size()));
    }
    mDatabase->Close();
    mValues.clear();
    mHeld.clear();
    mPath.clear();
    mState = State::Memory;
}

PreferenceStore::Durability PreferenceStore::ReadDurability() const
{
    return {mDatabase->JournalMode(), mDatabase->Synchronous()};
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const
{
    // KeyHash and std::equal_to<> are transparent, so looking up a string_view builds no temporary
    // std::string.
    auto found = mValues.find(key);
    if (found == mValues.end())
    {
        return defaultValue;
    }
    // A key of the other type counts as absent and nothing is converted: after SetString("n",
    // "12"), GetInt("n", 5) returns 5. GetString treats ints the same way.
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

bool PreferenceStore::HasKey(std::string_view key) const
{
    return mValues.find(key) != mValues.end();
}

bool PreferenceStore::SetInt(std::string_view key, int value)
{
    return Write({Change::Kind::Put, std::string(key), value});
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value)
{
    return Write({Change::Kind::Put, std::string(key), std::string(value)});
}

bool PreferenceStore::DeleteKey(std::string_view key)
{
    // The 0 only fills the value field, which is not read for either kind of erase.
    return Write({Change::Kind::Erase, std::string(key), 0});
}

bool PreferenceStore::DeleteAll()
{
    return Write({Change::Kind::EraseAll, {}, 0});
}

// Returns true only if the change is in the file on return. The map is updated first, so readers
// see the new value even when the file refuses it.
bool PreferenceStore::Write(Change change)
{
    ApplyInMemory(change);
    if (mState == State::Durable)
    {
        PrefsDatabase::WriteResult result = mDatabase->Write(change);
        if (result.Ok())
        {
            return true;
        }
        // Changes mState, so the Retryable test below already sees the new state: a locked or full
        // store goes on to hold the change, a read-only one returns false.
        Degrade(result, change);
    }
    if (!Retryable())
    {
        return false;
    }
    Hold(std::move(change));
    // Degrade has just reset mLastAttempt, so with the default interval of 1000 ms a first failure
    // is only held; a write at least a second later triggers the retry, which includes that write.
    if (std::chrono::steady_clock::now() - mLastAttempt >= mRetryInterval)
    {
        return Flush();
    }
    return false;
}

void PreferenceStore::ApplyInMemory(const Change& change)
{
    switch (change.kind)
    {
    case Change::Kind::Put:
        mValues.insert_or_assign(change.key, change.value);
        break;
    case Change::Kind::Erase:
        if (auto found = mValues.find(change.key); found != mValues.end())
        {
            mValues.erase(found);
        }
        break;
    case Change::Kind::EraseAll:
        mValues.clear();
        break;
    }
}

// Only the last change per key matters, and erasing everything makes every earlier change moot,
// so the list never grows past one change per key.
void PreferenceStore::Hold(Change change)
{
    if (change.kind == Change::Kind::EraseAll)
    {
        mHeld.clear();
    }
    else
    {
        // A held EraseAll has to stay in front, as it removes keys in the file that no later
        // change names. Setting a=1, deleting all, then setting a=2 and a=3 leaves EraseAll
        // followed by a=3.
        std::erase_if(mHeld, [&](const Change& held)
                      { return held.kind != Change::Kind::EraseAll && held.key == change.key; });
    }
    mHeld.push_back(std::move(change));
}

void PreferenceStore::Degrade(const PrefsDatabase::WriteResult& failure, const Change& change)
{
    const char* what = change.kind == Change::Kind::Put ? "save" : "delete";
    const std::string key = change.kind == Change::Kind::EraseAll ? "every key" : change.key;
    mLastAttempt = std::chrono::steady_clock::now();
    switch (failure.status)
    {
    case Status::Locked:
        mState = State::Locked;
        Log::Error(fmt::format("Preference store {}: could not {} '{}' ({}); it is locked, {}",
                               mPath.string(), what, key, failure.error, kHeld));
        return;
    case Status::ReadOnly:
        mState = State::ReadOnly;
        // ReadOnly is not retryable, so no later write needs this connection; the values loaded
        // earlier are still served from the map.
        mDatabase->Close();
        Log::Error(fmt::format("Preference store {}: could not {} '{}' ({}); it became read-only, {}",
                               mPath.string(), what, key, failure.error, kInMemory));
        return;
    default:
        // A full disk or an I/O error: the connection stays open, as space may come back.
        mState = State::Memory;
        Log::Error(fmt::format("Preference store {}: could not {} '{}' ({}); {}", mPath.string(), what, key,
                               failure.error, kHeld));
        return;
    }
}

bool PreferenceStore::Retryable() const
{
    // Memory covers two cases, told apart by the connection: still open after a failed write,
    // which may succeed later, or closed because there is no usable file. Locked qualifies even
    // when closed, since Flush can reopen it.
    return !mPath.empty() && (mState == State::Locked || (mState == State::Memory && mDatabase->IsOpen()));
}

bool PreferenceStore::Flush()
{
    if (!Retryable())
    {
        // A store that never had a file and holds nothing reports success; a read-only one still
        // holding changes reports failure.
        return mHeld.empty() || mState == State::Durable;
    }
    mLastAttempt = std::chrono::steady_clock::now();
    // Closed here means the store was locked when it was opened, so its rows have not been loaded
    // yet.
    if (!mDatabase->IsOpen() && !Reopen())
    {
        return false;
    }
    // Apply rolls back on failure, so mHeld stays complete and can be replayed from the start next
    // time. An empty list still takes the write lock, which shows whether the store accepts writes
    // again.
    PrefsDatabase::WriteResult result = mDatabase->Apply(mHeld);
    if (!result.Ok())
    {
        mState = result.status == Status::Locked ? State::Locked : State::Memory;
        return false;
    }
    Log::Info(fmt::format("Preference store {} takes writes again; wrote the {} changes held in memory",
                          mPath.string(), mHeld.size()));
    mHeld.clear();
    mState = State::Durable;
    return true;
}

// A store locked at start is opened again; its rows, which another program may have changed,
// are read afresh and the changes held in memory laid over them.
bool PreferenceStore::Reopen()
{
    PrefsDatabase::OpenResult result = OpenOrRecover();
    if (result.status == Status::Locked)
    {
        return false;
    }
    if (result.status != Status::Ok)
    {
        Settle(result);
        return false;
    }
    // Cleared only after a successful open, so a failed attempt leaves the served values alone. If
    // the file has a=1 and b=2 and a=5 is held, the result is a=5 and b=2. The state stays Locked
    // until Flush has written the held changes.
    mValues.clear();
    for (PrefsDatabase::Row& row : result.rows)
    {
        mValues.insert_or_assign(std::move(row.key), std::move(row.value));
    }
    for (const Change& change : mHeld)
    {
        ApplyInMemory(change);
    }
    return true;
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
            // Value has only the int and string alternatives, so std::get cannot fail once the int
            // test has.
            entry.stringValue = std::get<std::string>(value);
        }
        entries.push_back(std::move(entry));
    }
    // The map has no stable order, and its keys are unique, so sorting by key gives the same
    // listing every time.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

} // namespace eng
