/*
 * Checks the reminders that the game schedules on its first start: a batch of seven, one for each
 * channel, sent after waits in game time and marked as done by a player preference. A test
 * launches the game, opens a scene and advances the time, then reads the notification service, the
 * log and the preference. For a later start it destroys the first game and launches another on the
 * same data folder, through which the schedule and the preference carry over.
 */
#include "game/GameTestSupport.h"
#include "platform/device/WallClock.h"
#include "platform/services/LocalNotifications.h"
#include "profile/ProfileKeys.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace
{

using gametest::Game;

class PushNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Whatever an aborted run with the same id left behind is deleted first.
        mFolder = std::filesystem::temp_directory_path() / ("push-" + std::to_string(::getpid()));
        std::filesystem::remove_all(mFolder);
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    // One launch of the game on the same data folder, in automation (virtual wall clock).
    std::unique_ptr<Game> Launch(int64_t epochShiftSeconds = 0)
    {
        eng::RuntimeOptions options;
        options.dataDir = mFolder;
        options.automation = true;
        auto game = std::make_unique<Game>(options);
        // Launches with the same shift begin at the same virtual time. A shift of 48 * 3600 =
        // 172800 seconds makes a launch start two days later.
        game->runtime.settings().Set("/automation/virtualEpoch",
                                     eng::WallClock::kDefaultVirtualEpoch + epochShiftSeconds);
        return game;
    }

    static eng::LocalNotifications& Service(Game& g) { return g.runtime.Service<eng::LocalNotifications>(); }

    std::filesystem::path mFolder;
};

TEST_F(PushNotificationsTest, FirstStartSchedulesTheBatchAndLaterStartsOnlyRemind)
{
    auto g = Launch();
    g->Open("Main Menu");
    const uint64_t mark = eng::Log::LastNumber();
    const int64_t start = eng::WallClock::UnixSeconds();
    // This has to cover the waits and all seven sends. After 8.5 seconds only three are out, as
    // the test of the cut batch shows.
    g->Advance(13.0f);
    const auto& scheduled = Service(*g).scheduled();
    ASSERT_EQ(scheduled.size(), 7u);
    for (size_t i = 0; i < scheduled.size(); ++i)
    {
        const auto& n = scheduled[i];
        EXPECT_EQ(n.channelId, "channel_" + std::to_string(i));
        EXPECT_EQ(n.title, "Motorbike Missions");
        EXPECT_FALSE(n.text.empty());
        EXPECT_EQ(n.largeIcon, "icon_0");
        EXPECT_EQ(n.smallIcon, "icon_1");
        // The start time is taken before the waits, so up to 13 seconds of waiting, and one more
        // for rounding, are part of this difference. A reminder set 47 hours ahead can therefore
        // measure up to 169200 + 14 = 169214 seconds.
        const int64_t ahead = n.fireTime - start;
        EXPECT_GE(ahead, 36 * 3600) << i;
        EXPECT_LE(ahead, 47 * 3600 + 14) << i;
    }
    ASSERT_EQ(Service(*g).channels().size(), 7u);
    EXPECT_EQ(Service(*g).channels()[6].importance, eng::NotificationImportance::High);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(game::kNotificationsSent, 0), 1);
    for (const char* line : {"Creating Channels....", "Channels0 - channel_0 created.",
                             "Registering Channels ", "Registered Channel channel_6", "Notification sent: 6"})
        EXPECT_TRUE(eng::Log::Contains(line, mark)) << line;
    g.reset();

    auto later = Launch();
    later->Open("Main Menu");
    const uint64_t laterMark = eng::Log::LastNumber();
    later->Advance(13.0f);
    EXPECT_TRUE(
        eng::Log::Contains("Make sure you have entered strings in AdsLoader NotificationStrings", laterMark));
    EXPECT_FALSE(eng::Log::Contains("Creating Channels", laterMark));
    EXPECT_FALSE(eng::Log::Contains("Notification sent", laterMark));
    // Nothing was sent in this run, so these seven were restored from the first one.
    EXPECT_EQ(Service(*later).scheduled().size(), 7u);
}

// On a first launch the privacy panel holds game time, so the waits start only with the consent;
// the script rides on the ads object, which the splash and menu loads keep.
TEST_F(PushNotificationsTest, TheWaitsStartAfterTheConsentAndSurviveTheSceneLoads)
{
    auto g = Launch();
    g->Open("Privacy");
    g->Advance(20.0f);
    // Twenty seconds are more than the 13 in which a whole batch goes out elsewhere. If the waits
    // ran behind the panel, the channels would exist by now.
    EXPECT_TRUE(Service(*g).channels().empty());
    g->Tap("/Canvas/PrivacyPanel/Accept");
    g->Advance(13.0f);
    EXPECT_EQ(g->scene(), "Main Menu");
    EXPECT_EQ(Service(*g).scheduled().size(), 7u);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(game::kNotificationsSent, 0), 1);
}

TEST_F(PushNotificationsTest, SwitchedOffNothingIsLoggedOrScheduled)
{
    auto g = Launch();
    g->runtime.settings().Set("/ads/sendNotifications", false);
    g->Open("Main Menu");
    const uint64_t mark = eng::Log::LastNumber();
    g->Advance(13.0f);
    EXPECT_TRUE(Service(*g).scheduled().empty());
    EXPECT_TRUE(Service(*g).channels().empty());
    EXPECT_FALSE(eng::Log::Contains("Local Notification", mark));
    // Asking for the key itself is stricter than reading the value, which would be the default 0
    // whether the key is missing or was written as 0.
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(game::kNotificationsSent));
}

TEST_F(PushNotificationsTest, AMissingTextSkipsItsNotificationAndTheBatchStillCompletes)
{
    auto g = Launch();
    // Five texts for seven notifications: indices 0 to 4 are sent, the last with "e", while 5 and
    // 6 have none and are only logged.
    g->runtime.settings().Set("/ads/notificationStrings", nlohmann::json::array({"a", "b", "c", "d", "e"}));
    g->Open("Main Menu");
    const uint64_t mark = eng::Log::LastNumber();
    g->Advance(13.0f);
    ASSERT_EQ(Service(*g).scheduled().size(), 5u);
    EXPECT_EQ(Service(*g).scheduled()[4].text, "e");
    EXPECT_TRUE(eng::Log::Contains("no text for notification 5", mark));
    EXPECT_TRUE(eng::Log::Contains("no text for notification 6", mark));
    EXPECT_EQ(eng::PlayerPrefs::GetInt(game::kNotificationsSent, 0), 1);
}

// The game quits after three of the seven were handed over: the next start sends the whole batch
// again, and each channel still holds one reminder.
TEST_F(PushNotificationsTest, ABatchCutShortIsCompletedAtTheNextStartWithoutDuplicates)
{
    {
        auto g = Launch();
        g->Open("Main Menu");
        // The moment is chosen to fall inside the batch. If the waits or the gaps between sends
        // change, this number has to change with them.
        g->Advance(8.5f);
        ASSERT_EQ(Service(*g).scheduled().size(), 3u);
        // The preference is written only when the batch is complete. That it is still 0 is what
        // makes the next start send again.
        EXPECT_EQ(eng::PlayerPrefs::GetInt(game::kNotificationsSent, 0), 0);
    }
    auto g = Launch();
    g->Open("Main Menu");
    g->Advance(13.0f);
    // The second start sends seven on top of the three that were kept. Without replacement by
    // channel there would be ten, and three channels would count 2.
    std::map<std::string, int> perChannel;
    for (const auto& n : Service(*g).scheduled())
        ++perChannel[n.channelId];
    EXPECT_EQ(perChannel.size(), 7u);
    for (const auto& [channel, count] : perChannel)
        EXPECT_EQ(count, 1) << channel;
    EXPECT_EQ(eng::PlayerPrefs::GetInt(game::kNotificationsSent, 0), 1);
}

TEST_F(PushNotificationsTest, AReminderDueWhileTheGameWasClosedIsShownAtTheNextStart)
{
    {
        auto g = Launch();
        g->Open("Main Menu");
        g->Advance(13.0f);
        ASSERT_EQ(Service(*g).scheduled().size(), 7u);
    }
    // The latest reminder is due about 47 hours after the first start, so after 48 hours all seven
    // are overdue.
    auto g = Launch(48 * 3600);
    g->Open("Main Menu");
    g->runtime.Step(gametest::kFrame); // the first frame of the scene
    EXPECT_TRUE(Service(*g).scheduled().empty());
    ASSERT_EQ(Service(*g).shown().size(), 7u);
    EXPECT_EQ(Service(*g).delivered().size(), 7u);
}

} // namespace
