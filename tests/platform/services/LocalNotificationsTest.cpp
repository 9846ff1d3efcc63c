/*
 * Checks that scheduled notifications outlive the process, by running several runtimes in turn on
 * one data folder. A test registers channels, sends reminders, drops the runtime and launches
 * another, which has only the stored file to restore from. Time is virtual and moves with the
 * frames stepped, so a wait of a minute costs no real minute. A damaged file and a second reminder
 * on the same channel are covered as well.
 */
#include "platform/services/LocalNotifications.h"
#include "platform/device/WallClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/DataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

class LocalNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Removing it first clears what a stopped run with the same id may have left.
        mFolder = std::filesystem::temp_directory_path() / ("notifications-" + std::to_string(::getpid()));
        std::filesystem::remove_all(mFolder);
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }
    // The caller owns the runtime and has to destroy it before launching the next, as a real
    // restart would.
    std::unique_ptr<eng::Runtime> Launch()
    {
        eng::RuntimeOptions options;
        options.dataDir = mFolder;
        options.automation = true;
        return std::make_unique<eng::Runtime>(options);
    }
    // The fire time counts from the clock at the moment of this call, so call it after Launch,
    // when the virtual date is in force.
    static eng::LocalNotification Reminder(std::string text, int64_t inSeconds)
    {
        eng::LocalNotification n;
        n.title = "Bikes";
        n.text = std::move(text);
        n.largeIcon = "icon_0";
        n.smallIcon = "icon_1";
        n.fireTime = eng::WallClock::UnixSeconds() + inSeconds;
        return n;
    }

    std::filesystem::path mFolder;
};

TEST_F(LocalNotificationsTest, ScheduleSurvivesARestartAndDueOnesAreDelivered)
{
    {
        auto runtime = Launch();
        eng::LocalNotifications& notifications = runtime->Service<eng::LocalNotifications>();
        // A channel has to be registered before use. The refused send takes no id, as the next one
        // still gets 1.
        EXPECT_EQ(notifications.SendNotification(Reminder("orphan", 10), "channel_0"), -1);
        ASSERT_TRUE(notifications.RegisterChannel(
            {"channel_0", "Default Channel", "Generic notifications", eng::NotificationImportance::High}));
        ASSERT_TRUE(notifications.RegisterChannel({"channel_1", "Default Channel", "Generic notifications"}));
        EXPECT_EQ(notifications.SendNotification(Reminder("soon", 30), "channel_0"), 1);
        EXPECT_EQ(notifications.SendNotification(Reminder("later", 36 * 3600), "channel_1"), 2);
    }
    // The block above has ended and destroyed the first runtime, so what is found here was read
    // from the folder.
    auto runtime = Launch();
    eng::LocalNotifications& notifications = runtime->Service<eng::LocalNotifications>();
    ASSERT_EQ(notifications.channels().size(), 2u);
    EXPECT_EQ(notifications.channels()[0].importance, eng::NotificationImportance::High);
    ASSERT_EQ(notifications.scheduled().size(), 2u);
    EXPECT_EQ(notifications.scheduled()[0].largeIcon, "icon_0");
    EXPECT_EQ(notifications.scheduled()[1].channelId, "channel_1");

    // 29 seconds pass with nothing due, then two more bring the total to 31 and cross the
    // 30-second mark. The second to spare on each side keeps rounding in the frame times from
    // deciding the result.
    runtime->StepFrames(60 * 29, 1.0f / 60.0f);
    EXPECT_TRUE(notifications.delivered().empty());
    runtime->StepFrames(60 * 2, 1.0f / 60.0f);
    ASSERT_EQ(notifications.delivered().size(), 1u);
    EXPECT_EQ(notifications.delivered()[0].text, "soon");
    ASSERT_EQ(notifications.scheduled().size(), 1u);
    // Ids carry on after a restart and are not reused, although the first notification has already
    // left the schedule.
    EXPECT_EQ(notifications.SendNotification(Reminder("third", 60), "channel_0"), 3);

    // Cancelling empties the schedule but keeps the channels, and the next launch shows that both
    // facts were stored.
    notifications.CancelAll();
    EXPECT_TRUE(notifications.scheduled().empty());
    runtime.reset();
    auto again = Launch();
    EXPECT_TRUE(again->Service<eng::LocalNotifications>().scheduled().empty());
    EXPECT_EQ(again->Service<eng::LocalNotifications>().channels().size(), 2u);
}

TEST_F(LocalNotificationsTest, ADamagedFileIsMovedAsideAndAFreshScheduleStarts)
{
    std::filesystem::create_directories(mFolder);
    // This is valid JSON with the wrong shape, a number where a name belongs, so parsing succeeds
    // and the check of the fields has to catch it.
    ASSERT_TRUE(
        eng::DataFolder(mFolder).WriteText(eng::LocalNotifications::kFile, R"({"channels":[{"name":1}]})"));
    auto runtime = Launch();
    // The mark is taken after the launch and before the service is first asked for, so the message
    // must come from the service reading its file.
    const uint64_t before = eng::Log::LastNumber();
    eng::LocalNotifications& notifications = runtime->Service<eng::LocalNotifications>();
    EXPECT_TRUE(eng::Log::Contains("is damaged", before));
    EXPECT_TRUE(notifications.channels().empty());
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder))
        kept = kept || entry.path().filename().string().starts_with("notifications.json.corrupt-");
    EXPECT_TRUE(kept);
}

} // namespace

namespace
{

// Sending again on a channel replaces what waits there (a batch sent twice never doubles a
// reminder), and a shown notification is recorded across restarts, shown once.
TEST_F(LocalNotificationsTest, AChannelHoldsOnePendingNotificationAndShownOnesAreKept)
{
    {
        auto runtime = Launch();
        auto& notifications = runtime->Service<eng::LocalNotifications>();
        ASSERT_TRUE(notifications.RegisterChannel({"channel_0", "Default Channel", "Generic notifications"}));
        ASSERT_TRUE(notifications.RegisterChannel({"channel_1", "Default Channel", "Generic notifications"}));
        notifications.SendNotification(Reminder("first", 3600), "channel_0");
        notifications.SendNotification(Reminder("other", 7200), "channel_1");
        // Replaces "first" on channel_0. The new entry goes to the end instead of taking the old
        // place, so "other" now comes first.
        notifications.SendNotification(Reminder("again", 60), "channel_0");
        ASSERT_EQ(notifications.scheduled().size(), 2u);
        EXPECT_EQ(notifications.scheduled()[0].text, "other");
        EXPECT_EQ(notifications.scheduled()[1].text, "again");
        // 3660 frames make 61 seconds: past the 60 of "again", far short of the 7200 of "other".
        runtime->StepFrames(61 * 60, 1.0f / 60.0f);
        ASSERT_EQ(notifications.shown().size(), 1u);
        EXPECT_EQ(notifications.shown()[0].text, "again");
        EXPECT_NE(notifications.shown()[0].shownAt, 0);
    }
    auto runtime = Launch();
    auto& notifications = runtime->Service<eng::LocalNotifications>();
    // One step gives the new runtime the chance to show the old notification a second time, which
    // it must not take.
    runtime->Step(1.0f / 60.0f);
    ASSERT_EQ(notifications.shown().size(), 1u) << "a shown notification is not shown again";
    EXPECT_EQ(notifications.shown()[0].text, "again");
    ASSERT_EQ(notifications.scheduled().size(), 1u);
    EXPECT_EQ(notifications.scheduled()[0].text, "other");
}

} // namespace
