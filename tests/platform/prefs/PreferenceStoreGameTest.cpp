/*
 * Runs the real game binary as a child process and checks what its preference store does when the
 * data folder is read-only or another connection holds a lock. GameProcess puts pipes on the
 * game's stdin and stdout; Send writes one JSON line and blocks until one line comes back, so
 * permissions and locks can change between commands. Both tests seed the file through a
 * PreferenceStore before starting the game, and call Finish before inspecting the file, so that
 * the process has ended by then.
 */
#include "PrefsTestSupport.h"

#include "platform/prefs/PreferenceStore.h"

#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace eng;
using namespace eng::prefs_test;
using Json = nlohmann::json;

namespace
{
// The game binary in automation mode, answering one command at a time, so a test can change
// the store's surroundings between commands.
class GameProcess
{
public:
    // `withoutRoot`: a root runner gives up root in the child, since root writes through
    // permission bits and the game would never meet a read-only folder.
    GameProcess(const std::filesystem::path& dataDir, bool withoutRoot)
    {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
        {
            // The members keep their defaults, so Send answers with an error and Finish returns
            // -1.
            return;
        }
        mPid = ::fork();
        if (mPid == 0)
        {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::close(in[1]);
            ::close(out[0]);
            // Groups go first and the user last, because setgroups and setgid need the rights that
            // setuid gives away.
            if (withoutRoot && ::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            {
                ::_exit(2);
            }
            const std::string dir = dataDir.string();
            ::execl(MB_GAME_BINARY, MB_GAME_BINARY, "--headless", "--automation", "--data-dir", dir.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        mIn = in[1];
        mOut = ::fdopen(out[0], "r");
    }

    ~GameProcess() { Finish(); }

    Json Send(const Json& command)
    {
        // dump without an indent escapes line breaks inside strings, so one command is exactly one
        // line.
        const std::string line = command.dump() + "\n";
        if (mOut == nullptr || ::write(mIn, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        {
            return Json{{"error", "the game is not running"}};
        }
        // An answer has to fit in 8191 characters with its newline; the rest of a longer one would
        // be read as the next answer.
        char buffer[8192];
        if (std::fgets(buffer, sizeof buffer, mOut) == nullptr)
        {
            return Json{{"error", "the game gave no answer"}};
        }
        return Json::parse(buffer, nullptr, false);
    }

    // Ends stdin and waits; the exit status of the game.
    int Finish()
    {
        // End of input has to come before the wait, which could otherwise block forever on a game
        // still reading commands.
        if (mIn >= 0)
        {
            ::close(mIn);
            mIn = -1;
        }
        if (mOut != nullptr)
        {
            std::fclose(mOut);
            mOut = nullptr;
        }
        int status = -1;
        // Resetting mPid makes a second call, such as the destructor's, return the stored status
        // instead of waiting again.
        if (mPid > 0)
        {
            ::waitpid(mPid, &status, 0);
            mPid = -1;
            mStatus = status;
        }
        return mStatus;
    }

private:
    pid_t mPid = -1;
    int mIn = -1;
    FILE* mOut = nullptr;
    // Raw waitpid status, not an exit code: a failed exec, which exits with 127, shows as 127 *
    // 256 = 32512.
    int mStatus = -1;
};

void SeedStore(const std::filesystem::path& file)
{
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("Earning", 500);
}
} // namespace

class PreferenceStoreGameTest : public PrefsFolderTest
{
};

TEST_F(PreferenceStoreGameTest, TheGameServesAReadOnlyFolderAndSaysWritesStayInMemory)
{
    const std::filesystem::path data = mFolder / "data";
    SeedStore(data / "prefs.sqlite");
    ::chmod((data / "prefs.sqlite").c_str(), 0666);
    // The open parent lets the unprivileged game reach the data folder, whose 0555 then stops
    // SQLite from creating files beside the database, although the database itself is writable.
    ASSERT_EQ(::chmod(mFolder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
    const std::string before = ReadBytes(data / "prefs.sqlite");

    GameProcess game(data, true);
    Json answer = game.Send({{"cmd", "setpref"}, {"key", "Vehicle"}, {"int", 2}});
    EXPECT_EQ(answer, (Json{{"ok", true}, {"persisted", false}, {"state", "read-only"}}));
    answer = game.Send({{"cmd", "prefs"}});
    EXPECT_EQ(answer["state"], "read-only");
    EXPECT_EQ(answer["prefs"], (Json{{"Earning", 500}, {"Vehicle", 2}}));
    EXPECT_EQ(game.Finish(), 0);
    EXPECT_EQ(ReadBytes(data / "prefs.sqlite"), before);
}

TEST_F(PreferenceStoreGameTest, TheGameHoldsWritesWhileLockedAndWritesThemOnceFree)
{
    const std::filesystem::path file = mFolder / "prefs.sqlite";
    SeedStore(file);
    auto other = std::make_unique<RawConnection>(file);
    other->Exec("PRAGMA locking_mode=EXCLUSIVE");
    other->Exec("BEGIN EXCLUSIVE");

    GameProcess game(mFolder, false);
    Json answer = game.Send({{"cmd", "prefs"}});
    EXPECT_EQ(answer["state"], "locked");
    for (int coins : {1, 2, 3})
    {
        answer = game.Send({{"cmd", "setpref"}, {"key", "Coins"}, {"int", coins}});
        EXPECT_EQ(answer["persisted"], false);
    }
    answer = game.Send({{"cmd", "prefs"}});
    EXPECT_EQ(answer["state"], "locked");
    // Three writes to one key count as one held change, the last value, 3.
    EXPECT_EQ(answer["held"], 1);
    other->Exec("ROLLBACK");
    // In exclusive locking mode the lock outlives the rollback; closing the connection releases
    // it.
    other.reset();
    EXPECT_EQ(game.Send({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);

    RawConnection check(file);
    EXPECT_EQ(check.Query("SELECT value FROM prefs WHERE key = 'Coins'"), "3");
    EXPECT_EQ(check.Query("SELECT value FROM prefs WHERE key = 'Earning'"), "500");
}
