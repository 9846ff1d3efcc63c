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
