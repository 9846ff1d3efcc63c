#include "PrefsTestSupport.h"

#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(PlayerPrefs, CallsGoToTheBoundStoreOrElseToTheProcessWideOne)
{
    PlayerPrefs::Bind(nullptr);
    PreferenceStore& fallback = PlayerPrefs::Store();
    EXPECT_FALSE(fallback.IsPersistent());
    PlayerPrefs::SetInt("shared.level", 2);

    PreferenceStore bound;
    PlayerPrefs::Bind(&bound);
    EXPECT_EQ(&PlayerPrefs::Store(), &bound);
    EXPECT_FALSE(PlayerPrefs::HasKey("shared.level"));
    PlayerPrefs::SetInt("coins", 10);
    PlayerPrefs::SetString("name", "rider");
    PlayerPrefs::SetString("coins.text", "ten");
    PlayerPrefs::Save();
    EXPECT_EQ(bound.GetInt("coins"), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 4), 4);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "rider");
    EXPECT_EQ(PlayerPrefs::GetString("coins", "none"), "none");
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(bound.HasKey("name"));
    EXPECT_TRUE(PlayerPrefs::HasKey("coins.text"));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(bound.Entries().empty());

    PlayerPrefs::Bind(nullptr);
    EXPECT_EQ(&PlayerPrefs::Store(), &fallback);
    EXPECT_EQ(PlayerPrefs::GetInt("shared.level"), 2);
    PlayerPrefs::DeleteAll();
}

class PlayerPrefsSaveTest : public eng::prefs_test::PrefsFolderTest
{
};

TEST_F(PlayerPrefsSaveTest, SaveWritesWhatALockHeldBack)
{
    PreferenceStore store;
    ASSERT_TRUE(store.Open(StoreFile()));
    store.SetRetryInterval(std::chrono::hours(1));
    PlayerPrefs::Bind(&store);
    {
        eng::prefs_test::RawConnection other(StoreFile());
        other.Exec("BEGIN IMMEDIATE");
        PlayerPrefs::SetInt("coins", 7);
        PlayerPrefs::Save(); // still locked: nothing lands, nothing is lost
        EXPECT_EQ(store.HeldChanges(), 1u);
        other.Exec("ROLLBACK");
    }
    PlayerPrefs::Save();
    EXPECT_EQ(store.HeldChanges(), 0u);
    PlayerPrefs::Bind(nullptr);
    eng::prefs_test::RawConnection check(StoreFile());
    EXPECT_EQ(check.Query("SELECT value FROM prefs WHERE key = 'coins'"), "7");
}

class PlayerPrefsRuntimeTest : public eng::prefs_test::PrefsFolderTest
{
};

TEST_F(PlayerPrefsRuntimeTest, EachRuntimeHasItsStoreInItsDataFolderOpenedOnFirstUse)
{
    PlayerPrefs::Bind(nullptr);
    RuntimeOptions options;
    options.dataDir = mFolder / "run";
    const std::filesystem::path file = options.dataDir / "prefs.sqlite";
    {
        Runtime runtime(options);
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is opened before it is used";
        PlayerPrefs::SetInt("coins", 3);
        EXPECT_EQ(PlayerPrefs::Store().File(), file);
        EXPECT_EQ(&PlayerPrefs::Store(), &PlayerPrefs::Install(runtime));
        {
            Runtime nested; // its own fresh folder while it lives
            EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
            PlayerPrefs::SetInt("coins", 9);
        }
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3) << "back to the outer runtime's store";

        PreferenceStore bound;
        PlayerPrefs::Bind(&bound);
        EXPECT_EQ(&PlayerPrefs::Store(), &bound) << "a bound store wins over the runtime's";
        PlayerPrefs::Bind(nullptr);
    }
    EXPECT_FALSE(PlayerPrefs::Store().IsPersistent()) << "no runtime: the process-wide memory store";
    Runtime again(options);
    EXPECT_EQ(PlayerPrefs::Install(again).GetInt("coins"), 3) << "the first runtime's write is on disk";
}
