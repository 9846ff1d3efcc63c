#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng
{

// The SQLite file behind the preference store. It knows SQL and SQLite's error codes and nothing
// about the policy for a bad file: it reports what it found and the store decides.
class PrefsDatabase
{
public:
    enum class Status
    {
        Ok,       // open, checked and writable
        Damaged,  // SQLite calls the file corrupt or not a database, or the integrity check failed
        Locked,   // another connection holds a lock longer than the busy timeout
        ReadOnly, // the file (or its folder) cannot be written by this process
        Failed,   // anything else (cannot open, foreign schema, I/O error)
    };

    using Value = std::variant<int, std::string>;

    struct Row
    {
        std::string key;
        Value value;
    };

    struct OpenResult
    {
        Status status = Status::Failed;
        std::string reason;    // SQLite's message when the status is not Ok
        std::vector<Row> rows; // everything that could be read: also from a file that cannot be
                               // written, and the rows a table scan still finds in a damaged file
    };

    // One change to the stored rows, as held while the file could not take it.
    struct Change
    {
        enum class Kind
        {
            Put,
            Erase,
            EraseAll,
        };
        Kind kind = Kind::Put;
        std::string key; // unused for EraseAll
        Value value;     // meaningful for Put
    };

    struct WriteResult
    {
        Status status = Status::Ok; // Locked, ReadOnly or Failed (a full disk, an I/O error) otherwise
        std::string error;          // SQLite's message when the status is not Ok
        bool Ok() const { return status == Status::Ok; }
    };

    static constexpr int kBusyTimeoutMs = 100; // wait this long for another writer before giving up

    PrefsDatabase() = default;
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;
    ~PrefsDatabase();

    // Opens `file` (creating it when missing), checks it, switches it to WAL with full
    // synchronisation and reads every row. The connection stays open only when the status is Ok.
    // In a folder this process cannot write, SQLite cannot add the WAL's index beside the file, so
    // the file is opened read-only instead and its rows are read (status ReadOnly).
    OpenResult Open(const std::filesystem::path& file);
    void Close();
    bool IsOpen() const { return mDb != nullptr; }

    // Each call is one committed transaction, synced before it returns.
    WriteResult Put(std::string_view key, int value);
    WriteResult Put(std::string_view key, std::string_view value);
    WriteResult Erase(std::string_view key);
    WriteResult EraseAll();
    WriteResult Write(const Change& change); // one of the above
    // Every change, in order, in one transaction: all of them land or none does.
    WriteResult Apply(const std::vector<Change>& changes);

    // Writes `rows` into a new store at `file` (which must not exist) in one synced transaction
    // and closes it, so the file is complete on its own. "" on success, otherwise the reason.
    static std::string WriteNewStore(const std::filesystem::path& file, const std::vector<Row>& rows);

    // What the live connection runs with, read back from SQLite ("" / -1 when closed).
    std::string JournalMode() const;
    int Synchronous() const; // 0 off, 1 normal, 2 full, 3 extra

private:
    struct Failure
    {
        Status status;
        std::string reason;
    };

    Failure Fail(int code) const;
    OpenResult OpenReadOnly(const std::filesystem::path& file);
    Failure OpenConnection(const std::string& name, int flags);
    Failure RequireFullSync();
    Failure SwitchToWal();
    Failure Check();
    Failure ReadRows(std::vector<Row>& rows);
    Failure ProbeWrite();
    Failure Prepare();
    WriteResult Finish(sqlite3_stmt* statement);
    WriteResult WriteFailure(int code) const;

    std::filesystem::path mFile; // for log lines
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mPutStatement = nullptr;      // upsert of one key
    sqlite3_stmt* mEraseStatement = nullptr;    // delete of one key
    sqlite3_stmt* mEraseAllStatement = nullptr; // delete of every key
};

} // namespace eng
