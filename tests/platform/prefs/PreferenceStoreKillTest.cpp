#include "PrefsTestSupport.h"

#include "platform/prefs/PreferenceStore.h"

#include <array>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace eng;
using namespace eng::prefs_test;

namespace
{
constexpr int kKeyCount = 8;

std::string CounterKey(int index)
{
    return "counter." + std::to_string(index);
}

// The writer: value i goes to key i % kKeyCount, and i is reported only after Set returned.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int acknowledgements)
{
    PreferenceStore store;
    if (!store.Open(file))
    {
        ::_exit(2);
    }
    for (int i = 1;; ++i)
    {
        if (i % 2 == 0)
        {
            store.SetInt(CounterKey(i % kKeyCount), i);
        }
        else
        {
            store.SetString(CounterKey(i % kKeyCount), std::to_string(i));
        }
        if (::write(acknowledgements, &i, sizeof i) != static_cast<ssize_t>(sizeof i))
        {
            ::_exit(3);
        }
    }
}

int StoredValue(const PreferenceStore& store, int index)
{
    const std::string key = CounterKey(index);
    // Odd indices hold strings, even ones ints, as the writer alternates by parity.
    return index % 2 == 0 ? store.GetInt(key, -1) : std::stoi(store.GetString(key, "-1"));
}
} // namespace

class PreferenceStoreKillTest : public PrefsFolderTest
{
};

TEST_F(PreferenceStoreKillTest, EveryAcknowledgedWriteSurvivesSigkill)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(pipeEnds[0]);
        WriteUntilKilled(StoreFile(), pipeEnds[1]);
    }
    ::close(pipeEnds[1]);

    std::array<int, kKeyCount> acknowledged{};
    int count = 0;
    int value = 0;
    bool killed = false;
    while (::read(pipeEnds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
    {
        acknowledged[value % kKeyCount] = value;
        // Kill mid-loop; whatever is already in the pipe was acknowledged before the kill.
        if (++count == 300 && !killed)
        {
            ASSERT_EQ(::kill(child, SIGKILL), 0);
            killed = true;
        }
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
    ASSERT_GE(count, 300);

    PreferenceStore store;
    ASSERT_TRUE(store.Open(StoreFile()));
    for (int index = 0; index < kKeyCount; ++index)
    {
        SCOPED_TRACE(CounterKey(index));
        const int stored = StoredValue(store, index);
        // The write in flight at the kill may also have landed, so the store can be one round ahead.
        EXPECT_GE(stored, acknowledged[index]);
        EXPECT_LE(stored, acknowledged[index] + kKeyCount);
        EXPECT_EQ(stored % kKeyCount, index);
    }
}
