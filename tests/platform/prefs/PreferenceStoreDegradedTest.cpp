#include "FullDiskVfs.h"
#include "PrefsTestSupport.h"

#include "platform/automation/AutomationDriver.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"

#include <fmt/format.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace eng;
using namespace eng::prefs_test;

namespace
{
// Runs `body` in a child that cannot write the folder as a player could not: a root runner gives
// up root first, since root writes through permission bits. Returns what the child reported.
std::string InChildWithoutRoot(const std::function<std::string()>& body)
{
    int report[2];
    if (::pipe(report) != 0)
    {
        return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(report[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        {
            ::_exit(2);
        }
        const std::string line = body();
        const bool written =
            ::write(report[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(report[1]);
    std::string got;
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    {
        got.append(buffer, static_cast<size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return "child failed with status " + std::to_string(status);
    }
    return got;
}
} // namespace

class PreferenceStoreDegradedTest : public PrefsFolderTest
{
};

TEST_F(PreferenceStoreDegradedTest, AReadOnlyFolderServesTheStoredProfile)
{
    struct Case
    {
        const char* name;
        bool crashed; // the last writer stopped without closing, leaving its -wal and -shm
    };
    for (const Case test : {Case{"closed cleanly", false}, Case{"left its log after a crash", true}})
    {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(StoreFile().parent_path());
        {
            PreferenceStore store;
            ASSERT_TRUE(store.Open(StoreFile()));
            store.SetInt("coins", 5);
            store.SetString("bike", "red");
        }
        if (test.crashed)
        {
            const pid_t writer = ::fork();
            if (writer == 0)
            {
                auto* store = new PreferenceStore; // never closed, as a killed game never closes it
                ::_exit(store->Open(StoreFile()) && store->SetInt("late", 7) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(writer, &status, 0), writer);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_TRUE(std::filesystem::exists(WithSuffix(StoreFile(), "-wal")));
        }
        // Only the folder is locked down: the files themselves stay writable for anyone.
        for (const char* suffix : {"", "-wal", "-shm"})
        {
            ::chmod(WithSuffix(StoreFile(), suffix).c_str(), 0666);
        }
        ASSERT_EQ(::chmod(mFolder.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(StoreFile().parent_path().c_str(), 0555), 0);
        const std::string before = ReadBytes(StoreFile());

        const std::string seen = InChildWithoutRoot(
            [&]
            {
                const uint64_t mark = Log::LastNumber();
                PreferenceStore store;
                const bool persistent = store.Open(StoreFile());
                const bool persisted = store.SetInt("coins", 9);
                return fmt::format("{} {} {} {} {} {} {}", persistent,
                                   PreferenceStore::StateName(store.CurrentState()), persisted,
                                   store.GetInt("coins"), store.GetString("bike"), store.GetInt("late"),
                                   LogLineWithAll(mark, {"read-only", StoreFile().string(), "in memory"}));
            });
        // Not persistent, the change visible in memory only, every stored value served, the log line written.
        EXPECT_EQ(seen, fmt::format("false read-only false 9 red {} true", test.crashed ? 7 : 0));
        ::chmod(StoreFile().parent_path().c_str(), 0755);
        EXPECT_EQ(ReadBytes(StoreFile()), before);
        EXPECT_TRUE(MovedAside().empty());
    }
}

TEST_F(PreferenceStoreDegradedTest, AStoreWithOnlyItsIndexDamagedKeepsEveryRow)
{
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(StoreFile()));
        for (int i = 0; i < 200; ++i)
        {
            store.SetString("key." + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
        }
        store.SetInt("coins", 1250);
    }
    int indexPage = 0;
    {
        RawConnection other(StoreFile());
        indexPage = std::stoi(other.Query("SELECT rootpage FROM sqlite_master WHERE type = 'index'"));
        ASSERT_EQ(other.Query("PRAGMA page_size"), "4096");
    }
    std::string bytes = ReadBytes(StoreFile());
    const size_t offset = static_cast<size_t>(indexPage - 1) * 4096;
    ASSERT_LE(offset + 4096, bytes.size());
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
              bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4096), '\x5a');
    WriteBytes(StoreFile(), bytes);

    const uint64_t mark = Log::LastNumber();
    PreferenceStore store;
    EXPECT_TRUE(store.Open(StoreFile()));
    EXPECT_TRUE(LogLineWithAll(mark, {"damaged", "201 rows"}));
    std::vector<std::filesystem::path> moved = MovedAside();
    std::erase_if(moved, [](const std::filesystem::path& p)
                  { return p.string().ends_with("-shm") || p.string().ends_with("-wal"); });
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), bytes);
    EXPECT_FALSE(std::filesystem::exists(WithSuffix(StoreFile(), ".salvage")));

    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(StoreFile()));
    ASSERT_EQ(reopened.Entries().size(), 201u);
    EXPECT_EQ(reopened.GetInt("coins"), 1250);
    EXPECT_EQ(reopened.GetString("key.27"), std::string(100, 'b'));
    RawConnection check(StoreFile());
    EXPECT_EQ(check.Query("PRAGMA integrity_check"), "ok");
}

TEST_F(PreferenceStoreDegradedTest, ARescuedCopyLeftWithoutItsStoreIsPutInPlace)
{
    // A stop after the damaged store was moved aside and before its rescued rows took its place.
    std::filesystem::create_directories(StoreFile().parent_path());
    ASSERT_EQ(
        PrefsDatabase::WriteNewStore(WithSuffix(StoreFile(), ".salvage"), {{"coins", 1250}, {"bike", "red"}}),
        "");
    PreferenceStore store;
    ASSERT_TRUE(store.Open(StoreFile()));
    EXPECT_EQ(store.GetInt("coins"), 1250);
    EXPECT_EQ(store.GetString("bike"), "red");
    EXPECT_FALSE(std::filesystem::exists(WithSuffix(StoreFile(), ".salvage")));
}

TEST_F(PreferenceStoreDegradedTest, AFullDiskKeepsWritesInMemoryUntilThereIsRoomAgain)
{
    FullDiskVfs disk;
    PreferenceStore store;
    store.SetRetryInterval(std::chrono::hours(1));
    ASSERT_TRUE(store.Open(StoreFile()));
    store.SetInt("coins", 5);
    store.SetString("bike", "red");

    disk.SetFull(true);
    const uint64_t mark = Log::LastNumber();
    EXPECT_FALSE(store.SetInt("coins", 6));
    EXPECT_EQ(store.CurrentState(), PreferenceStore::State::Memory);
    EXPECT_TRUE(LogLineWithAll(mark, {"could not save 'coins'", "full"}));
    EXPECT_FALSE(store.SetString("bike", "blue"));
    EXPECT_EQ(store.GetInt("coins"), 6);
    EXPECT_FALSE(store.Flush());
    {
        PreferenceStore meanwhile; // the stored rows are all still there
        meanwhile.Open(StoreFile());
        EXPECT_EQ(meanwhile.GetInt("coins"), 5);
        EXPECT_EQ(meanwhile.GetString("bike"), "red");
    }

    disk.SetFull(false);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.CurrentState(), PreferenceStore::State::Durable);
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(StoreFile()));
    EXPECT_EQ(reopened.GetInt("coins"), 6);
    EXPECT_EQ(reopened.GetString("bike"), "blue");
}

TEST_F(PreferenceStoreDegradedTest, TheDriverSaysWhetherAWriteWasPersisted)
{
    using Json = nlohmann::json;
    {
        PreferenceStore seed;
        ASSERT_TRUE(seed.Open(mFolder / "prefs.sqlite"));
        seed.SetInt("Earning", 500);
    }
    auto other = std::make_unique<RawConnection>(mFolder / "prefs.sqlite");
    other->Exec("BEGIN IMMEDIATE");
    RuntimeOptions options;
    options.dataDir = mFolder;
    Runtime runtime(options);
    PreferenceStore& store = PlayerPrefs::Install(runtime);
    store.SetRetryInterval(std::chrono::hours(1));
    AutomationDriver driver(runtime, 0.02f);

    Json answer = driver.Handle({{"cmd", "setpref"}, {"key", "Vehicle"}, {"int", 2}});
    EXPECT_EQ(answer["persisted"], false) << answer.dump();
    EXPECT_EQ(answer["state"], "locked");
    answer = driver.Handle({{"cmd", "prefs"}});
    EXPECT_EQ(answer["state"], "locked");
    EXPECT_EQ(answer["held"], 1);
    EXPECT_EQ(answer["prefs"], (Json{{"Earning", 500}, {"Vehicle", 2}}));
    answer = driver.Handle({{"cmd", "setpref"}, {"key", "Vehicle"}, {"int", 5000000000LL}});
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find("32-bit"), std::string::npos);

    other->Exec("ROLLBACK");
    other.reset();
    EXPECT_TRUE(store.Flush());
    answer = driver.Handle({{"cmd", "setpref"}, {"key", "GameOver"}, {"string", "Crash"}});
    EXPECT_EQ(answer["persisted"], true);
    EXPECT_EQ(answer["state"], "durable");
    answer = driver.Handle({{"cmd", "prefs"}});
    EXPECT_EQ(answer["state"], "durable");
    EXPECT_EQ(answer["held"], 0);
    RawConnection check(mFolder / "prefs.sqlite");
    EXPECT_EQ(check.Query("SELECT value FROM prefs WHERE key = 'Vehicle'"), "2");
}
