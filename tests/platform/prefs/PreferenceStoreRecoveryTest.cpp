/*
 * Checks what PreferenceStore does when its file is damaged, locked, read-only or at an unusable
 * path. A damaged file is moved aside and a fresh store takes its place, while a lock or a missing
 * permission leaves the file where it is and keeps changes in memory. RawConnection plays a second
 * program whose open transaction holds the lock. Results are read from the store's state, the log
 * lines written after a mark taken with Log::LastNumber, the bytes on disk, and often a second
 * store opened on the same path.
 */
#include "PrefsTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace eng;
using namespace eng::prefs_test;

namespace
{
std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix)
{
    file += suffix;
    return file;
}

// SQLite names its side files after the database plus one of these endings, so filtering them out
// of a folder listing leaves the databases.
bool IsCompanion(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    return name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
}

// A real store of several pages, closed cleanly so everything sits in the main file.
void WriteRealStore(const std::filesystem::path& file)
{
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    // The values alone take 300 * 200 = 60000 bytes; keys and page overhead have to lift the file
    // above the 65536 bytes that the truncation case asserts.
    for (int i = 0; i < 300; ++i)
    {
        store.SetString("key." + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    }
}
} // namespace

class PreferenceStoreRecoveryTest : public PrefsFolderTest
{
};

TEST_F(PreferenceStoreRecoveryTest, DamagedFilesAreMovedAsideAndAFreshStoreStarts)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
        bool hasWal; // a -wal beside the damaged file must move with it
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::filesystem::path& file)
         {
             std::string junk;
             // The bytes run 0, 31, 62 and so on, the same on every run, and do not form the
             // header that SQLite expects at the start of a database.
             for (int i = 0; i < 4096; ++i)
             {
                 junk.push_back(static_cast<char>(i * 31 % 251));
             }
             WriteBytes(file, junk);
             WriteBytes(WithSuffix(file, "-wal"), "stale log");
         },
         true},
        {"truncated database",
         [](const std::filesystem::path& file)
         {
             WriteRealStore(file);
             const auto size = std::filesystem::file_size(file);
             // Half of more than 16 pages of 4096 bytes still leaves over 8, so the header
             // survives and the damage lies in the missing pages.
             ASSERT_GT(size, 16u * 4096u);
             std::filesystem::resize_file(file, size / 2);
         },
         false},
        {"overwritten page",
         [](const std::filesystem::path& file)
         {
             WriteRealStore(file);
             std::string bytes = ReadBytes(file);
             // Fills bytes 4096 to 12287 and leaves the first 4096 alone, so the file still starts
             // like a proper database and the damage has to be found further in.
             std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\x5a');
             WriteBytes(file, bytes);
         },
         false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Also clears what the previous case moved aside; otherwise the check for exactly one
        // moved store would count old files.
        std::filesystem::remove_all(StoreFile().parent_path());
        test.damage(StoreFile());
        // Taken before Open, which moves the file; the moved copy has to match these bytes
        // exactly.
        const std::string damagedBytes = ReadBytes(StoreFile());

        const uint64_t mark = Log::LastNumber();
        {
            // The inner scope closes the fresh store before its file is examined and opened again.
            PreferenceStore store;
            EXPECT_TRUE(store.Open(StoreFile()));
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.Entries().empty());
            store.SetInt("fresh", 1);
        }

        // SQLite's shared-memory index may travel along; the file and its log must.
        const std::vector<std::filesystem::path> moved = MovedAside();
        std::vector<std::filesystem::path> movedStores;
        std::copy_if(moved.begin(), moved.end(), std::back_inserter(movedStores),
                     [](const std::filesystem::path& p) { return !IsCompanion(p); });
        ASSERT_EQ(movedStores.size(), 1u);
        EXPECT_EQ(ReadBytes(movedStores[0]), damagedBytes);
        if (test.hasWal)
        {
            EXPECT_EQ(ReadBytes(WithSuffix(movedStores[0], "-wal")), "stale log");
        }
        // The fresh store may have a -wal of its own, so its presence alone is fine; only the old
        // log's content must not remain beside the new database.
        EXPECT_FALSE(std::filesystem::exists(WithSuffix(StoreFile(), "-wal")) &&
                     ReadBytes(WithSuffix(StoreFile(), "-wal")) == "stale log");
        EXPECT_TRUE(LogLineWithAll(mark, {"damaged", StoreFile().string(), movedStores[0].string()}));

        PreferenceStore reopened;
        EXPECT_TRUE(reopened.Open(StoreFile()));
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
        EXPECT_EQ(MovedAside().size(), moved.size()); // the fresh store is not moved again
    }
}

TEST_F(PreferenceStoreRecoveryTest, ALockedFileIsLeftAloneAndHeldWritesLandOnceTheLockIsGone)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> lock;
        bool valuesReadable; // a writer in WAL mode still lets readers see the last commit
    };
    const Case cases[] = {
        {"exclusive locking mode", {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE"}, false},
        {"open write transaction", {"BEGIN IMMEDIATE"}, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(StoreFile().parent_path());
        {
            PreferenceStore store;
            ASSERT_TRUE(store.Open(StoreFile()));
            store.SetInt("coins", 5);
            store.SetString("bike", "red");
            store.SetInt("gone", 1);
        }
        const std::string before = ReadBytes(StoreFile());
        PreferenceStore store;
        store.SetRetryInterval(std::chrono::hours(1)); // only the explicit Flush retries here
        {
            auto other = std::make_unique<RawConnection>(StoreFile());
            for (const char* sql : test.lock)
            {
                other->Exec(sql);
            }
            const uint64_t mark = Log::LastNumber();
            // False here means that writes do not reach the file yet, not that the store is
            // unusable: it still serves reads, collects changes and can catch up on a later Flush.
            EXPECT_FALSE(store.Open(StoreFile()));
            EXPECT_EQ(store.CurrentState(), PreferenceStore::State::Locked);
            EXPECT_TRUE(LogLineWithAll(mark, {"locked", StoreFile().string(), "in memory"}));
            EXPECT_EQ(store.GetInt("coins"), test.valuesReadable ? 5 : 0);
            EXPECT_FALSE(store.SetInt("coins", 6));
            EXPECT_FALSE(store.SetInt("coins", 7)); // the last write per key wins
            EXPECT_FALSE(store.SetString("bike", "blue"));
            // In the exclusive case the store could not load the file and has never seen this key,
            // yet the delete has to be held all the same, or the row would reappear after the
            // lock.
            EXPECT_FALSE(store.DeleteKey("gone"));
            EXPECT_FALSE(store.SetString("note", "x"));
            EXPECT_FALSE(store.SetInt("note", 3));
            EXPECT_EQ(store.GetInt("coins"), 7);
            // Six calls touch four keys: coins, bike, gone and note. A delete counts like a write,
            // and a change of type replaces the earlier held value.
            EXPECT_EQ(store.HeldChanges(), 4u);
            EXPECT_FALSE(store.Flush()); // still locked
            EXPECT_EQ(ReadBytes(StoreFile()), before);
            other->Exec("ROLLBACK");
            other.reset();
        }
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(store.CurrentState(), PreferenceStore::State::Durable);
        EXPECT_EQ(store.HeldChanges(), 0u);
        // A lock must not be mistaken for damage, which would have moved a good file away.
        EXPECT_TRUE(MovedAside().empty());
        EXPECT_EQ(store.GetInt("coins"), 7);
        EXPECT_FALSE(store.HasKey("gone"));
        PreferenceStore reopened;
        ASSERT_TRUE(reopened.Open(StoreFile()));
        EXPECT_EQ(reopened.GetInt("coins"), 7);
        EXPECT_EQ(reopened.GetString("bike"), "blue");
        EXPECT_FALSE(reopened.HasKey("gone"));
        EXPECT_EQ(reopened.GetInt("note"), 3);
    }
}

TEST_F(PreferenceStoreRecoveryTest, WritesALockRefusesMidSessionAreHeldAndWrittenInOrder)
{
    PreferenceStore store;
    store.SetRetryInterval(std::chrono::milliseconds(0)); // every write retries
    ASSERT_TRUE(store.Open(StoreFile()));
    store.SetInt("coins", 5);
    store.SetString("bike", "red");
    store.SetInt("level", 2);
    {
        RawConnection other(StoreFile());
        other.Exec("BEGIN IMMEDIATE");
        const uint64_t mark = Log::LastNumber();
        EXPECT_FALSE(store.SetInt("coins", 9));
        EXPECT_EQ(store.CurrentState(), PreferenceStore::State::Locked);
        EXPECT_FALSE(store.DeleteKey("bike"));
        // Order matters from here on. Replayed after the next write, this would erase coins = 10;
        // left out, level would survive in the file, since nothing else deletes it.
        EXPECT_FALSE(store.DeleteAll());
        EXPECT_FALSE(store.SetInt("coins", 10));
        EXPECT_TRUE(LogLineWithAll(mark, {"could not save 'coins'", StoreFile().string(), "locked"}));
        EXPECT_EQ(store.GetInt("coins"), 10);
        EXPECT_FALSE(store.HasKey("bike"));
        EXPECT_FALSE(store.HasKey("level"));
        other.Exec("ROLLBACK");
    }
    EXPECT_TRUE(store.SetInt("later", 1)); // the first write after the lock carries the held ones
    EXPECT_EQ(store.CurrentState(), PreferenceStore::State::Durable);

    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(StoreFile()));
    // Only coins and later remain; bike and level are gone from the file and not just from the
    // first store's memory.
    ASSERT_EQ(reopened.Entries().size(), 2u);
    EXPECT_EQ(reopened.GetInt("coins"), 10);
    EXPECT_EQ(reopened.GetInt("later"), 1);
}

TEST_F(PreferenceStoreRecoveryTest, ClosingWritesWhatALockHeldBack)
{
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(StoreFile()));
        store.SetInt("coins", 5);
        // Declared after the store and so destroyed before it, which means this connection is
        // closed by the time the store writes its held change.
        RawConnection other(StoreFile());
        other.Exec("BEGIN IMMEDIATE");
        // An hour between retries rules out a retry inside this scope, so the 8 can reach the file
        // only when the store is destroyed.
        store.SetRetryInterval(std::chrono::hours(1));
        EXPECT_FALSE(store.SetInt("coins", 8));
        other.Exec("ROLLBACK");
    }
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(StoreFile()));
    EXPECT_EQ(reopened.GetInt("coins"), 8);
}

TEST_F(PreferenceStoreRecoveryTest, UnusablePathsRunInMemoryWithoutTouchingAnything)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
        const char* logged;
    };
    const Case cases[] = {
        {"parent is a file", [](const std::filesystem::path& file) { WriteBytes(file.parent_path(), "x"); },
         "cannot be created"},
        {"path is a folder",
         [](const std::filesystem::path& file) { std::filesystem::create_directories(file); },
         "cannot be opened"},
        {"another program's table",
         [](const std::filesystem::path& file)
         {
             std::filesystem::create_directories(file.parent_path());
             RawConnection other(file);
             // The table has the store's name but not its key and value columns, so the store has
             // to refuse it without altering or moving it.
             other.Exec("CREATE TABLE prefs (name TEXT, score REAL); INSERT INTO prefs VALUES ('top', 9.5)");
         },
         "cannot be opened"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // In the first case "data" is a plain file and in the others a folder; remove_all handles
        // both.
        std::filesystem::remove_all(mFolder / "data");
        test.prepare(StoreFile());
        const uint64_t mark = Log::LastNumber();
        PreferenceStore store;
        EXPECT_FALSE(store.Open(StoreFile()));
        EXPECT_FALSE(store.IsPersistent());
        // Unlike a locked store, this one lets go of the path altogether, so there is nothing to
        // retry later.
        EXPECT_TRUE(store.File().empty());
        EXPECT_TRUE(LogLineWithAll(mark, {test.logged, "in memory"}));
        store.SetInt("k", 3);
        EXPECT_EQ(store.GetInt("k"), 3);
        // With a plain file as the parent there is no folder to search for moved files.
        if (std::filesystem::is_directory(StoreFile().parent_path()))
        {
            EXPECT_TRUE(MovedAside().empty());
        }
    }
    // Cleanup happens at the start of each round, so the last case's database is still on disk.
    // The other program's table has to stay the last case for this check to work.
    RawConnection other(StoreFile());
    EXPECT_EQ(other.Query("SELECT name FROM prefs"), "top");
}

// Root writes through permission bits, so the check runs in a child that gives up root first;
// the store then meets a genuinely read-only file, as a player's account would.
TEST_F(PreferenceStoreRecoveryTest, AReadOnlyFileServesItsValuesAndIsNeverMoved)
{
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(StoreFile()));
        store.SetInt("coins", 5);
        store.SetString("bike", "red");
    }
    ASSERT_EQ(::chmod(StoreFile().c_str(), 0444), 0);
    // The folders stay writable so SQLite may add its shared-memory file; only the store is locked down.
    ASSERT_EQ(::chmod(mFolder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(StoreFile().parent_path().c_str(), 0777), 0);
    const std::string before = ReadBytes(StoreFile());

    // A failed expectation in the forked child would not reach this process's test result, so the
    // child sends its findings as one line of text and the parent does the comparing.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(report[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        {
            ::_exit(2);
        }
        const uint64_t mark = Log::LastNumber();
        PreferenceStore store;
        const bool persistent = store.Open(StoreFile());
        store.SetInt("coins", 9); // memory only
        // to_string turns each bool into 0 or 1, which gives the order persistent, coins, bike,
        // logged.
        const std::string line =
            std::to_string(persistent) + " " + std::to_string(store.GetInt("coins")) + " " +
            store.GetString("bike") + " " +
            std::to_string(LogLineWithAll(mark, {"read-only", StoreFile().string(), "in memory"}));
        const bool written =
            ::write(report[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(report[1]);
    // Zero-filled and read one byte short, so the text is terminated whatever its length.
    char buffer[256] = {};
    // The parent has already closed its own write end, so a child that dies early ends the read
    // with 0 instead of leaving it blocked.
    const ssize_t got = ::read(report[0], buffer, sizeof buffer - 1);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_GT(got, 0);
    // Not persistent, the change visible in memory, the stored string still served, the log line written.
    EXPECT_EQ(std::string(buffer), "0 9 red 1");
    EXPECT_EQ(ReadBytes(StoreFile()), before);
    EXPECT_TRUE(MovedAside().empty());
}
