#include "platform/prefs/PrefsDatabase.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fmt/format.h>
#include <limits>
#include <sqlite3.h>
#include <unistd.h>

namespace eng
{

namespace
{
// `value` has no declared type on purpose: a column without one keeps every value exactly as it
// was bound, INTEGER for ints and TEXT for strings, so the storage class is the key's type and
// the text "12" never turns into the number 12.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)";
// A table scan, never the key index: rows stay readable when only the index is damaged.
constexpr const char* kSelectAll = "SELECT key, value FROM prefs NOT INDEXED";
constexpr const char* kPut = "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kEraseAll = "DELETE FROM prefs";

PrefsDatabase::Status StatusFor(int code)
{
    switch (code & 0xff)
    {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return PrefsDatabase::Status::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return PrefsDatabase::Status::Locked;
    case SQLITE_READONLY:
        return PrefsDatabase::Status::ReadOnly;
    default:
        return PrefsDatabase::Status::Failed;
    }
}

// Runs a fixed statement (no outside input) and returns its result code; the first column of the
// first row, when there is one, goes to `firstValue`.
int RunFixed(sqlite3* db, const char* sql, std::string* firstValue = nullptr)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
    {
        return rc;
    }
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW && firstValue != nullptr)
    {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        firstValue->assign(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
    {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

bool FolderIsWritable(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.parent_path();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

bool HasLog(const std::filesystem::path& file)
{
    std::filesystem::path log = file;
    log += "-wal";
    std::error_code error;
    const auto size = std::filesystem::file_size(log, error);
    return !error && size > 0;
}

// "file:" URI for `file`, escaping every byte that could end the path or start a query.
std::string FileUri(const std::filesystem::path& file, std::string_view query)
{
    const std::string path = std::filesystem::absolute(file).string();
    std::string uri = "file:";
    for (unsigned char c : path)
    {
        const bool plain = std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        uri += plain ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
    }
    uri += '?';
    uri += query;
    return uri;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    // A default-constructed view has no data pointer, which SQLite would bind as NULL.
    sqlite3_bind_text64(statement, index, text.data() != nullptr ? text.data() : "", text.size(),
                        SQLITE_STATIC, SQLITE_UTF8);
}
} // namespace

PrefsDatabase::~PrefsDatabase()
{
    Close();
}

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::filesystem::path& file)
{
    Close();
    mFile = file;
    if (!FolderIsWritable(file))
    {
        return OpenReadOnly(file);
    }
    OpenResult result;
    Failure failure = OpenConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (failure.status != Status::Ok)
    {
        result.status = failure.status;
        result.reason = failure.reason;
        return result;
    }

    // SQLite quietly falls back to read-only when the file cannot be opened for writing.
    const bool readOnly = sqlite3_db_readonly(mDb, "main") == 1;
    if (!readOnly)
    {
        failure = RequireFullSync();
    }
    if (failure.status == Status::Ok)
    {
        failure = Check();
    }
    if (failure.status == Status::Damaged)
    {
        // A damaged index or a broken page elsewhere can leave the table itself readable; those
        // rows go to the fresh store.
        ReadRows(result.rows);
    }
    if (failure.status == Status::Ok && !readOnly)
    {
        failure = SwitchToWal();
    }
    if (failure.status == Status::Ok && !readOnly)
    {
        int createRc = RunFixed(mDb, kCreateTable);
        if (createRc != SQLITE_OK)
        {
            failure = Fail(createRc);
        }
    }
    if (failure.status == Status::Ok)
    {
        failure = ReadRows(result.rows);
    }
    if (readOnly)
    {
        // Whatever else went wrong, a file this process cannot write is never a candidate for
        // being moved aside.
        failure = {Status::ReadOnly,
                   failure.status == Status::Ok ? "the file cannot be written" : failure.reason};
    }
    if (failure.status == Status::Ok)
    {
        failure = ProbeWrite();
    }
    if (failure.status == Status::Ok)
    {
        failure = Prepare();
    }
    result.status = failure.status;
    result.reason = failure.reason;
    if (failure.status != Status::Ok)
    {
        Close();
        return result;
    }
    sqlite3_db_config(mDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

PrefsDatabase::OpenResult PrefsDatabase::OpenReadOnly(const std::filesystem::path& file)
{
    OpenResult result;
    result.status = Status::ReadOnly;
    std::error_code error;
    if (!std::filesystem::exists(file, error))
    {
        result.reason = "its folder cannot be written and holds no store yet";
        return result;
    }
    // With its -wal and -shm already there, SQLite reads a WAL store read-only as usual. Without
    // them it cannot build the shared index, but a store closed cleanly has everything in the main
    // file, and opening that as immutable reads it without any index.
    Failure failure = OpenConnection(FileUri(file, "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (failure.status == Status::Ok)
    {
        failure = Check();
    }
    if (failure.status != Status::Ok && failure.status != Status::Damaged)
    {
        Close();
        if (HasLog(file))
        {
            Log::Warning(fmt::format("Preference store {}: its -wal cannot be read in a read-only folder; "
                                     "serving the values last written to the main file",
                                     file.string()));
        }
        failure = OpenConnection(FileUri(file, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        if (failure.status == Status::Ok)
        {
            failure = Check();
        }
    }
    if (failure.status == Status::Ok || failure.status == Status::Damaged)
    {
        Failure read = ReadRows(result.rows);
        if (failure.status == Status::Ok)
        {
            failure = read;
        }
    }
    result.reason = failure.status == Status::Ok ? "its folder cannot be written"
                                                 : "its folder cannot be written; " + failure.reason;
    Close();
    return result;
}

PrefsDatabase::Failure PrefsDatabase::OpenConnection(const std::string& name, int flags)
{
    int rc = sqlite3_open_v2(name.c_str(), &mDb, flags, nullptr);
    if (rc != SQLITE_OK)
    {
        Failure failure = Fail(rc);
        Close();
        return failure;
    }
    sqlite3_extended_result_codes(mDb, 1);
    sqlite3_busy_timeout(mDb, kBusyTimeoutMs);
    // Until the file has passed its checks, closing must not checkpoint a -wal into it (nor delete
    // that -wal): a damaged store and its log are moved aside exactly as they were found.
    sqlite3_db_config(mDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return {Status::Ok, {}};
}

void PrefsDatabase::Close()
{
    for (sqlite3_stmt** statement : {&mPutStatement, &mEraseStatement, &mEraseAllStatement})
    {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (mDb != nullptr)
    {
        sqlite3_close(mDb);
        mDb = nullptr;
    }
}

PrefsDatabase::Failure PrefsDatabase::Fail(int code) const
{
    const char* message = mDb != nullptr ? sqlite3_errmsg(mDb) : sqlite3_errstr(code);
    return {StatusFor(code), fmt::format("{} (code {})", message, code)};
}

PrefsDatabase::Failure PrefsDatabase::RequireFullSync()
{
    int rc = RunFixed(mDb, "PRAGMA synchronous=FULL");
    std::string synchronous;
    if (rc == SQLITE_OK)
    {
        rc = RunFixed(mDb, "PRAGMA synchronous", &synchronous);
    }
    if (rc != SQLITE_OK)
    {
        return Fail(rc);
    }
    if (synchronous != "2")
    {
        Log::Error(fmt::format("Preference store {}: synchronous is {} instead of 2 (full)", mFile.string(),
                               synchronous));
    }
    return {Status::Ok, {}};
}

PrefsDatabase::Failure PrefsDatabase::SwitchToWal()
{
    std::string mode;
    int rc = RunFixed(mDb, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK)
    {
        return Fail(rc);
    }
    if (mode != "wal")
    {
        Log::Error(
            fmt::format("Preference store {}: journal mode is '{}' instead of 'wal'", mFile.string(), mode));
    }
    return {Status::Ok, {}};
}

PrefsDatabase::Failure PrefsDatabase::Check()
{
    std::string verdict;
    int rc = RunFixed(mDb, "PRAGMA quick_check", &verdict);
    if (rc != SQLITE_OK)
    {
        return Fail(rc);
    }
    if (verdict != "ok")
    {
        // The verdict lists every broken page; the first few lines are enough for a log line.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        constexpr size_t kMaxVerdict = 160;
        if (verdict.size() > kMaxVerdict)
        {
            verdict = verdict.substr(0, kMaxVerdict) + "...";
        }
        return {Status::Damaged, fmt::format("integrity check says: {}", verdict)};
    }
    return {Status::Ok, {}};
}

PrefsDatabase::Failure PrefsDatabase::ReadRows(std::vector<Row>& rows)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(mDb, kSelectAll, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
    {
        return Fail(rc);
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string key(keyText != nullptr ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        switch (sqlite3_column_type(statement, 1))
        {
        case SQLITE_INTEGER:
        {
            sqlite3_int64 number = sqlite3_column_int64(statement, 1);
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            {
                Log::Warning(fmt::format("Preference store {}: '{}' holds {}, outside the int range; ignored",
                                         mFile.string(), key, number));
                break;
            }
            rows.push_back({std::move(key), static_cast<int>(number)});
            break;
        }
        case SQLITE_TEXT:
        {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            std::string value(text != nullptr ? text : "",
                              static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
            rows.push_back({std::move(key), std::move(value)});
            break;
        }
        default:
            // Only another program writes floats, blobs or NULLs here; the row stays in the file.
            Log::Warning(fmt::format("Preference store {}: '{}' is neither an int nor a string; ignored",
                                     mFile.string(), key));
            break;
        }
    }
    Failure failure{Status::Ok, {}};
    if (rc != SQLITE_DONE)
    {
        failure = Fail(rc);
    }
    sqlite3_finalize(statement);
    return failure;
}

PrefsDatabase::Failure PrefsDatabase::ProbeWrite()
{
    // Taking the write lock once at open finds a file held by another writer now, rather than
    // at the first Set, when the game can no longer choose to run in memory.
    int rc = RunFixed(mDb, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
    {
        return Fail(rc);
    }
    rc = RunFixed(mDb, "COMMIT");
    if (rc != SQLITE_OK)
    {
        Failure failure = Fail(rc);
        RunFixed(mDb, "ROLLBACK");
        return failure;
    }
    return {Status::Ok, {}};
}

PrefsDatabase::Failure PrefsDatabase::Prepare()
{
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kPut, &mPutStatement}, {kErase, &mEraseStatement}, {kEraseAll, &mEraseAllStatement}};
    for (const auto& [sql, statement] : statements)
    {
        int rc = sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK)
        {
            return Fail(rc);
        }
    }
    return {Status::Ok, {}};
}

PrefsDatabase::WriteResult PrefsDatabase::Finish(sqlite3_stmt* statement)
{
    // Outside Apply each statement runs in autocommit mode, so it is its own transaction; with
    // WAL and synchronous=FULL the log is synced before sqlite3_step returns.
    int rc = sqlite3_step(statement);
    WriteResult result;
    if (rc != SQLITE_DONE)
    {
        result = WriteFailure(rc);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
}

PrefsDatabase::WriteResult PrefsDatabase::WriteFailure(int code) const
{
    const Status status = StatusFor(code);
    return {status == Status::Ok ? Status::Failed : status,
            fmt::format("{} (code {})", sqlite3_errmsg(mDb), code)};
}

PrefsDatabase::WriteResult PrefsDatabase::Write(const Change& change)
{
    switch (change.kind)
    {
    case Change::Kind::Put:
        if (const int* number = std::get_if<int>(&change.value))
        {
            return Put(change.key, *number);
        }
        return Put(change.key, std::get<std::string>(change.value));
    case Change::Kind::Erase:
        return Erase(change.key);
    case Change::Kind::EraseAll:
        return EraseAll();
    }
    return {Status::Failed, "unknown change"};
}

PrefsDatabase::WriteResult PrefsDatabase::Put(std::string_view key, int value)
{
    if (mPutStatement == nullptr)
    {
        return {Status::Failed, "the store is not open"};
    }
    BindText(mPutStatement, 1, key);
    sqlite3_bind_int(mPutStatement, 2, value);
    return Finish(mPutStatement);
}

PrefsDatabase::WriteResult PrefsDatabase::Put(std::string_view key, std::string_view value)
{
    if (mPutStatement == nullptr)
    {
        return {Status::Failed, "the store is not open"};
    }
    BindText(mPutStatement, 1, key);
    BindText(mPutStatement, 2, value);
    return Finish(mPutStatement);
}

PrefsDatabase::WriteResult PrefsDatabase::Erase(std::string_view key)
{
    if (mEraseStatement == nullptr)
    {
        return {Status::Failed, "the store is not open"};
    }
    BindText(mEraseStatement, 1, key);
    return Finish(mEraseStatement);
}

PrefsDatabase::WriteResult PrefsDatabase::EraseAll()
{
    if (mEraseAllStatement == nullptr)
    {
        return {Status::Failed, "the store is not open"};
    }
    return Finish(mEraseAllStatement);
}

PrefsDatabase::WriteResult PrefsDatabase::Apply(const std::vector<Change>& changes)
{
    if (mPutStatement == nullptr)
    {
        return {Status::Failed, "the store is not open"};
    }
    int rc = RunFixed(mDb, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
    {
        return WriteFailure(rc);
    }
    for (const Change& change : changes)
    {
        if (WriteResult result = Write(change); !result.Ok())
        {
            RunFixed(mDb, "ROLLBACK");
            return result;
        }
    }
    rc = RunFixed(mDb, "COMMIT");
    if (rc != SQLITE_OK)
    {
        WriteResult result = WriteFailure(rc);
        RunFixed(mDb, "ROLLBACK");
        return result;
    }
    return {};
}

std::string PrefsDatabase::WriteNewStore(const std::filesystem::path& file, const std::vector<Row>& rows)
{
    PrefsDatabase store;
    store.mFile = file;
    Failure failure = store.OpenConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (failure.status == Status::Ok)
    {
        failure = store.RequireFullSync();
    }
    if (failure.status == Status::Ok)
    {
        if (int rc = RunFixed(store.mDb, kCreateTable); rc != SQLITE_OK)
        {
            failure = store.Fail(rc);
        }
    }
    if (failure.status == Status::Ok)
    {
        failure = store.Prepare();
    }
    if (failure.status != Status::Ok)
    {
        return failure.reason;
    }
    std::vector<Change> changes;
    changes.reserve(rows.size());
    for (const Row& row : rows)
    {
        changes.push_back({Change::Kind::Put, row.key, row.value});
    }
    // The new file is in rollback-journal mode: once the commit returns, it holds every row by
    // itself, with no -wal to carry along when it is renamed.
    return store.Apply(changes).error;
}

std::string PrefsDatabase::JournalMode() const
{
    std::string mode;
    if (mDb == nullptr || RunFixed(mDb, "PRAGMA journal_mode", &mode) != SQLITE_OK)
    {
        return {};
    }
    return mode;
}

int PrefsDatabase::Synchronous() const
{
    std::string level;
    if (mDb == nullptr || RunFixed(mDb, "PRAGMA synchronous", &level) != SQLITE_OK || level.empty())
    {
        return -1;
    }
    return std::atoi(level.c_str());
}

} // namespace eng
